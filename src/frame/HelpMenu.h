// The Help button's drop-down (menu 161): its items carry their command numbers.
#pragma once

#include <QMenu>

namespace zr {

class HelpMenu : public QMenu {
    Q_OBJECT

public:
    static constexpr int kHelp = 32771;
    static constexpr int kAbout = 32773;

    explicit HelpMenu(QWidget* parent);

    // Drops the menu down at globalPos and returns the chosen item's command number, 0 when dismissed.
    int Run(const QPoint& globalPos);
};

} // namespace zr
