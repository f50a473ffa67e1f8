// Every page and the About box walked with the keyboard alone: Tab and Shift+Tab reach every control in the
// order of the page, each control has a name a screen reader reads, and Enter and Escape do nothing.
#include "PageTestSupport.h"
#include "frame/COlveskAboutDlg.h"
#include "frame/WizardPage.h"
#include "multifile/COlveskMultipleFilesDlg.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "platform/testing/ScriptedDesktop.h"
#include "preview/COlveskFilePreviewDlg.h"
#include "save/COlveskSaveFilesDlg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kNext = 1008;
constexpr int kWaitMs = 60000;
// The window's own minimise and close icons come last, as a title bar's would.
const QStringList kTitleIcons = {QStringLiteral("1005"), QStringLiteral("1007")};

QString Name(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

QString Label(QWidget* widget) {
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), Name(widget));
}

bool InsideList(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(parent) != nullptr) {
            return true;
        }
    }
    return false;
}

// The controls a user works: shown and enabled buttons, edits and lists, whether or not they take the focus
// (a list's headers are the list's).
QList<QWidget*> Controls(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (InsideList(widget)) {
            continue;
        }
        const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<QLineEdit*>(widget) != nullptr ||
                             qobject_cast<QAbstractItemView*>(widget) != nullptr;
        if (control && widget->isVisibleTo(window) && widget->isEnabled()) {
            controls << widget;
        }
    }
    return controls;
}

// True when b follows a in the page: a row further down, or further right on the same row (centres within a few
// pixels), the title icons after everything else.
bool Follows(QWidget* a, QWidget* b) {
    const bool aIcon = kTitleIcons.contains(a->objectName());
    const bool bIcon = kTitleIcons.contains(b->objectName());
    if (aIcon != bIcon) {
        return bIcon;
    }
    const int rise = b->geometry().center().y() - a->geometry().center().y();
    return rise > 6 || (qAbs(rise) <= 6 && b->x() > a->x());
}

QWidget* PressOn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window, key, modifiers);
    return QApplication::focusWidget();
}

// An unchecked radio button is no Tab stop of its own, as on any desktop: the arrow keys reach it from the
// checked one of its group. Goes there and back, so the checked button stays the same.
bool ReachedByArrows(QRadioButton* radio, const QList<QWidget*>& round) {
    for (QWidget* stop : round) {
        auto* start = qobject_cast<QRadioButton*>(stop);
        if (start == nullptr || start->parentWidget() != radio->parentWidget() || !start->autoExclusive()) {
            continue;
        }
        for (const auto& [there, back] : {std::pair{Qt::Key_Down, Qt::Key_Up}, std::pair{Qt::Key_Up, Qt::Key_Down}}) {
            start->setFocus(Qt::TabFocusReason);
            int steps = 0;
            for (; !radio->hasFocus() && steps < round.size(); ++steps) {
                QTest::keyClick(QApplication::focusWidget(), there);
            }
            const bool reached = radio->hasFocus() && radio->isChecked();
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(QApplication::focusWidget(), back);
            }
            if (reached) {
                return true;
            }
        }
    }
    return false;
}

// Walks window with Tab once round and back with Shift+Tab, checking what each stop offers a screen reader and
// that Enter and Escape leave everything as it was. Returns the controls reached, in Tab order.
QList<QWidget*> Walk(QWidget* window, const zr::ScriptedDesktop& desktop) {
    QApplication::setActiveWindow(window);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        qWarning("window not active");
        return {};
    }
    const QList<QWidget*> controls = Controls(window);
    const QList<QWidget*> windowsBefore = test::VisibleWindows();
    const auto stops = std::count_if(controls.begin(), controls.end(),
                                     [](QWidget* control) { return (control->focusPolicy() & Qt::TabFocus) != 0; });
    QList<QWidget*> forward;
    for (int i = 0; i < stops; ++i) {
        forward << PressOn(window, Qt::Key_Tab);
    }
    QList<QWidget*> backward;
    for (int i = 0; i < stops; ++i) {
        backward.prepend(PressOn(window, Qt::Key_Tab, Qt::ShiftModifier));
    }
    // Shift+Tab from the last stop of the round goes back through the same stops, ending on that last one.
    backward.append(backward.takeFirst());

    QStringList faults;
    for (QWidget* control : controls) {
        auto* radio = qobject_cast<QRadioButton*>(control);
        if (!forward.contains(control) && (radio == nullptr || !ReachedByArrows(radio, forward))) {
            faults << QStringLiteral("not reached: %1").arg(Label(control));
        }
        if (Name(control).trimmed().isEmpty()) {
            faults << QStringLiteral("no name: %1").arg(Label(control));
        }
    }
    if (backward != forward) {
        faults << QStringLiteral("Shift+Tab does not retrace Tab");
    }
    // The round, from its first control in the page's order, follows the page.
    const auto first = std::min_element(forward.begin(), forward.end(), Follows);
    QList<QWidget*> round(first, forward.end());
    round += QList<QWidget*>(forward.begin(), first);
    for (int i = 1; i < round.size(); ++i) {
        if (!Follows(round.at(i - 1), round.at(i))) {
            faults << QStringLiteral("%1 before %2").arg(Label(round.at(i - 1)), Label(round.at(i)));
        }
    }
    // Every captioned button, box and dot of a page has its own Alt+letter, shown underlined.
    QString keys;
    for (QWidget* control : controls) {
        auto* button = qobject_cast<QAbstractButton*>(control);
        const QString text = button != nullptr ? button->text() : QString();
        if (qobject_cast<zr::WizardPage*>(window) == nullptr || text.isEmpty() || text.startsWith(u'.'))
            continue;
        const qsizetype amp = text.indexOf(u'&');
        if (amp < 0 || amp + 1 >= text.size() || keys.contains(text[amp + 1].toLower()))
            faults << QStringLiteral("no access key of its own: %1").arg(Label(control));
        else
            keys += text[amp + 1].toLower();
    }
    for (QProgressBar* bar : window->findChildren<QProgressBar*>()) {
        if (Name(bar).isEmpty()) {
            faults << QStringLiteral("no name: %1").arg(Label(bar));
        }
    }
    for (QWidget* control : forward) {
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Escape);
        if (test::VisibleWindows() != windowsBefore || !desktop.Texts().isEmpty() || !desktop.Addresses().isEmpty()) {
            faults << QStringLiteral("Enter or Escape acted on %1").arg(Label(control));
            break;
        }
    }
    if (!faults.isEmpty()) {
        qWarning("%s", qPrintable(faults.join(u'\n')));
        return {};
    }
    return forward;
}

} // namespace

class KeyboardAccessTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    std::unique_ptr<zr::ScriptedDesktop> m_desktop;
    std::unique_ptr<COlveskArchiveRepProjDlg> m_main;

    template <typename Page> static Page* Shown(QWidget* creator) {
        for (Page* page : creator->findChildren<Page*>()) {
            if (page->isVisible()) {
                return page;
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }

    void init() {
        test::ResetApp();
        m_desktop = std::make_unique<zr::ScriptedDesktop>();
        m_main = std::make_unique<COlveskArchiveRepProjDlg>();
        m_main->show();
    }

    void cleanup() {
        zr::WizardPage::WaitForWorkers(*m_main);
        m_main.reset();
        m_desktop.reset();
    }

    // The whole road by keyboard: each page walked, then left by Space on Next.
    void everyPageIsWalkedByKeyboard() {
        QVERIFY(!Walk(m_main.get(), *m_desktop).isEmpty());
        m_main->Control<QLineEdit>(COlveskArchiveRepProjDlg::kPath)->setText(QStringLiteral(ZR_EXAMPLE_ZIP));
        m_main->Control(kNext)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_main->Control(kNext), Qt::Key_Space);

        COlveskRecModeDlg* mode = m_main->RecModeDlg();
        QVERIFY(mode != nullptr && mode->isVisible());
        QVERIFY(!Walk(mode, *m_desktop).isEmpty());
        // The arrow keys move between the modes and choose one.
        auto* standard = mode->Control<QRadioButton>(COlveskRecModeDlg::kStandard);
        auto* advanced = mode->Control<QRadioButton>(COlveskRecModeDlg::kAdvanced);
        standard->setFocus(Qt::TabFocusReason);
        QTest::keyClick(standard, Qt::Key_Down);
        QVERIFY(advanced->hasFocus() && advanced->isChecked());
        QTest::keyClick(advanced, Qt::Key_Up);
        QVERIFY(standard->hasFocus() && standard->isChecked());
        mode->Control(kNext)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mode->Control(kNext), Qt::Key_Space);

        auto* preview = Shown<COlveskFilePreviewDlg>(mode);
        QVERIFY(preview != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(theApp.m_nRunning.load() == 0 && preview->Control(kNext)->isVisible(), kWaitMs);
        const QList<QWidget*> stops = Walk(preview, *m_desktop);
        QVERIFY(!stops.isEmpty());
        // The list tells how many entries it holds.
        auto* list = preview->Control<QTableView>(COlveskFilePreviewDlg::kList);
        QVERIFY(stops.contains(list));
        const int rows = preview->List().Model().GetItemCount();
        QVERIFY(rows > 0);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(table->text(QAccessible::Description), QStringLiteral("Total number of files found: %1").arg(rows));
        QVERIFY(table->tableInterface() != nullptr);
        QCOMPARE(table->tableInterface()->rowCount(), rows);
        preview->Control(kNext)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(preview->Control(kNext), Qt::Key_Space);

        auto* save = Shown<COlveskSaveFilesDlg>(preview);
        QVERIFY(save != nullptr);
        QVERIFY(!Walk(save, *m_desktop).isEmpty());
    }

    // The multiple-files page empty, then with a row, as Remove files and Remove All act on rows.
    void multipleFilesPageIsWalkedByKeyboard() {
        QWidget* multiple = m_main->Control(COlveskArchiveRepProjDlg::kMultiple);
        multiple->setFocus(Qt::TabFocusReason);
        QTest::keyClick(multiple, Qt::Key_Space);
        m_main->Control(kNext)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_main->Control(kNext), Qt::Key_Space);
        COlveskRecModeDlg* mode = m_main->RecModeDlg();
        QVERIFY(mode != nullptr && mode->isVisible());
        mode->Control(kNext)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mode->Control(kNext), Qt::Key_Space);

        COlveskMultipleFilesDlg* page = mode->MultipleFilesDlg();
        QVERIFY(page != nullptr && page->isVisible());
        QVERIFY(!Walk(page, *m_desktop).isEmpty());
        m_desktop->QueueFileNames({QStringLiteral(ZR_EXAMPLE_ZIP)});
        QWidget* add = page->Control(COlveskMultipleFilesDlg::kAddFiles);
        add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsWorking() && page->Files().size() == 1, kWaitMs);
        QVERIFY(!Walk(page, *m_desktop).isEmpty());
    }

    void aboutBoxIsWalkedByKeyboard() {
        bool walked = false;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr) {
                return;
            }
            timer->stop();
            walked = !Walk(box, *m_desktop).isEmpty() && box->isVisible();
            QWidget* ok = box->findChild<QWidget*>(QStringLiteral("1"));
            ok->setFocus(Qt::TabFocusReason);
            QTest::keyClick(ok, Qt::Key_Space);
        });
        timer->start(10);
        QCOMPARE(theAboutDlg.DoModal(), int(QDialog::Accepted));
        delete timer;
        QVERIFY(walked);
    }
};

QTEST_MAIN(KeyboardAccessTest)
#include "KeyboardAccessTest.moc"
