// Makes the widget for one control of a dialog template.
#include "frame/ControlFactory.h"

#include "frame/ImageButton.h"
#include "frame/ImageStore.h"
#include "frame/LinkButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>

namespace zr {

namespace {

QWidget* Passive(QWidget* widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

// A picture wider than the dialog is cut at the dialog's edge, not squeezed.
QWidget* Bitmap(const ControlTemplate& control, const QRect& pixels, QWidget* parent) {
    auto* label = new QLabel(parent);
    const QSize visible(qMin(pixels.width(), parent->width() - pixels.x()), pixels.height());
    label->setPixmap(ImageStore::Picture(control.images.value(0), visible));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return Passive(label);
}

QWidget* Button(const ControlTemplate& control, const QRect& pixels, QWidget* parent) {
    auto* button = new ImageButton(control.text, parent);
    if (!control.images.isEmpty()) {
        button->SetImages(ImageStore::Icon(control.images.value(0)), ImageStore::Icon(control.images.value(1)));
    }
    if (control.kind == u"iconbutton") {
        button->resize(pixels.size());
        button->SetIconOnly();
    }
    return button;
}

QWidget* List(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setSectionsMovable(false);
    return list;
}

QWidget* Static(const ControlTemplate& control, QWidget* parent) {
    auto* label = new QLabel(control.text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return Passive(label);
}

QWidget* Progress(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

// What a screen reader says of a control: its template name, else its caption (Qt reads that itself, and follows
// the changes a page makes), else its tooltip, as for the icon-only buttons; a tooltip that is not the name
// becomes the description.
void SetAccessibleTexts(const ControlTemplate& control, QWidget* widget) {
    const QString name = !control.name.isEmpty() ? control.name : control.text.isEmpty() ? control.tooltip : QString();
    if (!name.isEmpty()) {
        widget->setAccessibleName(name);
    }
    if (!control.tooltip.isEmpty() && control.tooltip != name) {
        widget->setAccessibleDescription(control.tooltip);
    }
}

} // namespace

QWidget* ControlFactory::Create(const ControlTemplate& control, const QRect& pixels, QWidget* parent) {
    QWidget* widget = Make(control, pixels, parent);
    widget->setGeometry(pixels);
    // Captions beside a box or a dot are as wide as this font needs, up to the dialog's edge.
    if (control.kind == u"radio" || control.kind == u"checkbox") {
        widget->resize(qBound(pixels.width(), widget->sizeHint().width(), parent->width() - pixels.x()),
                       pixels.height());
    }
    if (control.id != -1) {
        widget->setObjectName(QString::number(control.id));
    }
    if (!control.tooltip.isEmpty()) {
        widget->setToolTip(control.tooltip);
    }
    SetAccessibleTexts(control, widget);
    return widget;
}

QWidget* ControlFactory::Make(const ControlTemplate& control, const QRect& pixels, QWidget* parent) {
    const QString& kind = control.kind;
    if (kind == u"bitmap") {
        return Bitmap(control, pixels, parent);
    }
    if (kind == u"groupbox") {
        return Passive(new QGroupBox(control.text, parent));
    }
    if (kind == u"radio") {
        return new QRadioButton(control.text, parent);
    }
    if (kind == u"checkbox") {
        return new QCheckBox(control.text, parent);
    }
    if (kind == u"edit") {
        return new QLineEdit(control.text, parent);
    }
    if (kind == u"button" || kind == u"iconbutton") {
        return Button(control, pixels, parent);
    }
    if (kind == u"static") {
        return Static(control, parent);
    }
    if (kind == u"progress") {
        return Progress(parent);
    }
    if (kind == u"list") {
        return List(parent);
    }
    if (kind == u"table") {
        auto* table = new QTableView(parent); // a view: its page gives it a model
        table->setTabKeyNavigation(false);    // Tab leaves the list; the arrow keys move within it
        return table;
    }
    if (kind == u"link") {
        return new LinkButton(parent);
    }
    qWarning("Unknown control kind %s", qPrintable(kind));
    return Passive(new QWidget(parent));
}

} // namespace zr
