#include "resources/TemplateBuilder.h"

#include "controls/Accessibility.h"
#include "controls/BitmapStatic.h"
#include "controls/IPAddressCtrl.h"
#include "resources/DialogTemplates.h"
#include "resources/Images.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

namespace {

// Windows' MulDiv: rounded, for the small positive values used here.
int MulDiv(int value, int num, int den) {
    const long long p = static_cast<long long>(value) * num;
    return static_cast<int>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}

// A radio button or check box that reacts to a click anywhere in its
// rectangle, as on Windows, not only on its indicator and text.
template <class Base> class CWholeRectButton : public Base {
public:
    using Base::Base;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A radio button whose text wraps inside its rectangle, with the indicator
// centred vertically: the multi-line radio button of a Windows template.
class CMultiLineRadioButton : public CWholeRectButton<QRadioButton> {
public:
    using CWholeRectButton::CWholeRectButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const int cxInd = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
        const int cyInd = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &opt, this);
        const int nGap = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, this);
        QStyleOptionButton ind = opt;
        ind.rect = QRect(0, (height() - cyInd) / 2, cxInd, cyInd);
        p.drawPrimitive(QStyle::PE_IndicatorRadioButton, ind);

        const QRect rcText = rect().adjusted(cxInd + nGap, 0, 0, 0);
        const int nFlags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        p.drawItemText(rcText, nFlags, palette(), isEnabled(), text(), QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = p.fontMetrics().boundingRect(rcText, nFlags, text()).adjusted(-1, 0, 1, 0);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

void FillBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QWidget* CreateControl(QWidget* parent, const CONTROL_TEMPLATE& c) {
    const QString text = QString::fromUtf8(c.pszText);
    switch (c.kind) {
    case CtlKind::Static: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment((c.nStyle & CTL_CENTER  ? Qt::AlignHCenter
                             : c.nStyle & CTL_RIGHT ? Qt::AlignRight
                                                    : Qt::AlignLeft) |
                            Qt::AlignTop);
        return label;
    }
    case CtlKind::Picture: {
        auto* label = new QLabel(parent);
        label->setPixmap(LoadBitmapResource(c.nImage));
        label->setScaledContents((c.nStyle & CTL_REALSIZECONTROL) != 0);
        return label;
    }
    case CtlKind::BitmapStatic:
        return new CBitmapStatic(parent);
    case CtlKind::WhiteRect: {
        auto* frame = new QFrame(parent);
        FillBackground(frame, Qt::white);
        return frame;
    }
    case CtlKind::BlackFrame: {
        auto* frame = new QFrame(parent);
        FillBackground(frame, Qt::black);
        return frame;
    }
    case CtlKind::PushButton: {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(true);
        button->setDefault((c.nStyle & CTL_DEFAULT) != 0);
        return button;
    }
    case CtlKind::RadioButton:
        if (c.nStyle & CTL_MULTILINE) {
            auto* radio = new CMultiLineRadioButton(text, parent);
            radio->setProperty(MULTILINE_PROPERTY, true);
            return radio;
        }
        return new CWholeRectButton<QRadioButton>(text, parent);
    case CtlKind::CheckBox:
        return new CWholeRectButton<QCheckBox>(text, parent);
    case CtlKind::Edit: {
        auto* edit = new QLineEdit(parent);
        if (c.nStyle & CTL_PASSWORD)
            edit->setEchoMode(QLineEdit::Password);
        edit->setReadOnly((c.nStyle & CTL_READONLY) != 0);
        return edit;
    }
    case CtlKind::ComboBox: {
        auto* box = new QComboBox(parent);
        MakeListSpoken(box);
        return box;
    }
    case CtlKind::GroupBox:
        return new QGroupBox(text, parent);
    case CtlKind::Progress: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        return bar;
    }
    case CtlKind::IPAddress:
        return new CIPAddressCtrl(parent);
    case CtlKind::Icon: {
        auto* label = new QLabel(parent);
        label->setPixmap(LoadIconResource(c.nImage).pixmap(16, 16));
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    case CtlKind::ListView: {
        auto* list = new QTreeWidget(parent);
        list->setRootIsDecorated(false);
        list->setItemsExpandable(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setAllColumnsShowFocus(true);
        list->setSortingEnabled(false);
        list->header()->setSectionsClickable(false);
        list->header()->setSectionsMovable(false);
        return list;
    }
    }
    return new QWidget(parent);
}

// An address control's fields carry the name as well, so that a screen
// reader names the field that has the focus.
void SetAccessibleNameOf(QWidget* target, const QString& name) {
    if (auto* ip = qobject_cast<CIPAddressCtrl*>(target)) {
        ip->SetAccessibleBaseName(name);
        return;
    }
    target->setAccessibleName(name);
    // A list's text part, which takes the focus, is the list.
    if (auto* box = qobject_cast<QComboBox*>(target); box && box->lineEdit())
        box->lineEdit()->setAccessibleName(name);
}

// What a label says about the control it is for: a button keeps its own
// text as its name and takes the label's as a description; anything else is
// named by the label.
void SetLabelledText(QWidget* target, const QString& text) {
    if (qobject_cast<QAbstractButton*>(target))
        target->setAccessibleDescription(text);
    else if (!text.isEmpty())
        SetAccessibleNameOf(target, text);
}

// What a label says when read out: only a label with a buddy takes "&" as
// the mark of its mnemonic; any other shows it, and is read so.
QString LabelReading(const QLabel* label) {
    return label->buddy() ? TextWithoutMnemonic(label->text()) : label->text();
}

// The caption of a value label (a static that shows a value beside the
// static that names it), or nullptr for any other control.
QLabel* ValueCaption(const QWidget* ctl) {
    return qobject_cast<QLabel*>(ctl->property(VALUE_CAPTION_PROPERTY).value<QObject*>());
}

// The control a label names: its buddy, or the value label it captions.
QWidget* NamedBy(const QLabel* label) {
    if (label->buddy())
        return label->buddy();
    return qobject_cast<QWidget*>(label->property(CAPTIONED_VALUE_PROPERTY).value<QObject*>());
}

// Keeps the controls of a grown window where their template puts them:
// each grows or moves by what the window gained over the template's size.
class CTemplateAnchors : public QObject {
public:
    static constexpr char NAME[] = "ipbTemplateAnchors";

    CTemplateAnchors(QWidget* w, QSize base) : QObject(w), m_base(base) {
        setObjectName(QLatin1String(NAME));
        w->installEventFilter(this);
    }
    void Add(QWidget* ctl, unsigned nStyle) { m_items.push_back({ctl, ctl->geometry(), nStyle}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent()) {
            const QSize gained = static_cast<QWidget*>(watched)->size() - m_base;
            const int dx = std::max(0, gained.width()), dy = std::max(0, gained.height());
            for (const Item& item : m_items) {
                QRect rc = item.rcBase;
                rc.translate(item.nStyle & CTL_MOVE_X ? dx : 0, item.nStyle & CTL_MOVE_Y ? dy : 0);
                rc.setSize(rc.size() + QSize(item.nStyle & CTL_GROW_X ? dx : 0,
                                             item.nStyle & CTL_GROW_Y ? dy : 0));
                item.ctl->setGeometry(rc);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Item {
        QWidget* ctl;
        QRect rcBase;
        unsigned nStyle;
    };
    QSize m_base;
    std::vector<Item> m_items;
};

constexpr unsigned CTL_ANCHORS = CTL_GROW_X | CTL_GROW_Y | CTL_MOVE_X | CTL_MOVE_Y;

// Tab order as the eye reads the page: by rows from the top, then from the
// left, whatever order the template lists the controls in.
void SortTabOrder(QWidget* w) {
    std::vector<QWidget*> chain;
    for (QWidget* ctl : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (ctl->focusPolicy() & Qt::TabFocus || ctl->focusProxy())
            chain.push_back(ctl);
    std::stable_sort(chain.begin(), chain.end(), [](const QWidget* a, const QWidget* b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        // Controls whose rows overlap are on one line: left to right.
        if (ra.top() < rb.bottom() && rb.top() < ra.bottom())
            return ra.left() < rb.left();
        return ra.top() < rb.top();
    });
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// In a group of choices only the chosen one is a Tab stop, so that Tab
// lands on what is selected; the arrows move within the group.
void KeepCheckedAsTabStop(QButtonGroup* group) {
    const auto update = [group] {
        QAbstractButton* checked = group->checkedButton();
        for (QAbstractButton* button : group->buttons())
            button->setFocusPolicy(!checked || button == checked ? Qt::StrongFocus
                                                                 : Qt::ClickFocus);
    };
    QObject::connect(group, &QButtonGroup::buttonToggled, group, update);
    update();
}

} // namespace

QString TextWithoutMnemonic(QString text) {
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

void AnchorControl(QWidget* w, QWidget* ctl, unsigned nStyle) {
    auto* anchors = dynamic_cast<CTemplateAnchors*>(
        w->findChild<QObject*>(QLatin1String(CTemplateAnchors::NAME), Qt::FindDirectChildrenOnly));
    if (!anchors)
        anchors = new CTemplateAnchors(w, w->minimumSize());
    anchors->Add(ctl, nStyle);
}

int DialogUnits::X(int dlu) const {
    return MulDiv(dlu, nBaseX, 4);
}

int DialogUnits::Y(int dlu) const {
    return MulDiv(dlu, nBaseY, 8);
}

QRect DialogUnits::Map(int x, int y, int cx, int cy) const {
    const int left = X(x), top = Y(y);
    return QRect(left, top, X(x + cx) - left, Y(y + cy) - top);
}

DialogUnits DialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int cx = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits du;
    du.nBaseX = (cx / 26 + 1) / 2;
    du.nBaseY = fm.height();
    return du;
}

QFont DialogFont(const char* family, int nPointSize) {
    int dpi = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = qRound(screen->logicalDotsPerInchY());
    // Where the template's font is missing, a narrow sans serif comes closest
    // to its metrics, so texts fit the rectangles they were written for.
    QFont font;
    font.setFamilies({QString::fromLatin1(family), QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(qRound(nPointSize * DesktopFontScale() * dpi / 72.0));
    return font;
}

qreal DesktopFontScale() {
    // The templates' sizes belong with a desktop font of the usual size; a
    // user who chose a larger one gets larger dialogs (dialog units follow).
    const qreal desktop = QGuiApplication::font().pointSizeF();
    return desktop > DESKTOP_FONT_POINTS ? desktop / DESKTOP_FONT_POINTS : 1.0;
}

QFont MakeFont(const QFont& base, int nHeight, int nWeight) {
    nHeight = qRound(nHeight * DesktopFontScale());
    QFont font(base);
    font.setWeight(nWeight >= 700 ? QFont::Bold : QFont::Normal);
    if (nHeight < 0) {
        font.setPixelSize(-nHeight);
    } else if (nHeight > 0) {
        // A cell height: scale the character height so that ascent plus
        // descent comes to the requested pixels.
        QFont probe(font);
        probe.setPixelSize(100);
        const int cell = QFontMetrics(probe).height();
        font.setPixelSize(qMax(1, MulDiv(nHeight, 100, cell > 0 ? cell : 100)));
    }
    return font;
}

DialogUnits BuildFromTemplate(QWidget* w, int nTemplateId) {
    const DIALOG_TEMPLATE* t = FindDialogTemplate(nTemplateId);
    if (!t)
        return DialogBaseUnits(w->font());
    InstallAccessibility();
    const QFont font = DialogFont(t->pszFont, t->nPointSize);
    w->setFont(font);
    const DialogUnits du = DialogBaseUnits(font);
    const QSize size(du.X(t->cx), du.Y(t->cy));
    // A page may grow with its window; a dialog keeps its template's size.
    if (t->kind == DlgKind::Child) {
        w->setMinimumSize(size);
        w->resize(size);
    } else {
        w->setFixedSize(size);
    }

    QButtonGroup* group = nullptr;
    for (const CONTROL_TEMPLATE& c : t->controls) {
        QWidget* ctl = CreateControl(w, c);
        ctl->setObjectName(QString::number(c.nId));
        ctl->setGeometry(du.Map(c.x, c.y, c.cx, c.cy));
        if (c.kind == CtlKind::Picture && !(c.nStyle & CTL_REALSIZECONTROL)) {
            // A picture takes its bitmap's size, as a bitmap static does.
            const QPixmap pm = static_cast<QLabel*>(ctl)->pixmap();
            if (!pm.isNull())
                ctl->resize(pm.size());
        }
        if (c.kind == CtlKind::ComboBox)
            ctl->resize(ctl->width(), ctl->sizeHint().height());
        if (c.nStyle & CTL_ANCHORS)
            AnchorControl(w, ctl, c.nStyle);
        if (c.nStyle & CTL_DISABLED)
            ctl->setEnabled(false);
        if (c.nStyle & CTL_HIDDEN)
            ctl->hide();
        if (c.kind == CtlKind::RadioButton) {
            if (!group || (c.nStyle & CTL_GROUP))
                group = new QButtonGroup(w);
            group->addButton(static_cast<QAbstractButton*>(ctl));
        } else if (c.nStyle & CTL_GROUP) {
            group = nullptr;
        }
        // A static is read by its text, which changes at run time.
        if (*c.pszText && c.kind != CtlKind::Static)
            ctl->setAccessibleName(TextWithoutMnemonic(QString::fromUtf8(c.pszText)));
    }
    // Labels name their controls once every control exists. A label beside
    // another static captions a value: the value is named by the caption and
    // exposes its text as its description.
    for (const CONTROL_TEMPLATE& c : t->controls)
        if (c.nLabelFor)
            if (auto* label = GetDlgItemAs<QLabel>(w, c.nId))
                if (QWidget* target = GetDlgItem(w, c.nLabelFor)) {
                    if (auto* value = qobject_cast<QLabel*>(target)) {
                        value->setProperty(VALUE_CAPTION_PROPERTY,
                                           QVariant::fromValue<QObject*>(label));
                        label->setProperty(CAPTIONED_VALUE_PROPERTY,
                                           QVariant::fromValue<QObject*>(value));
                        value->setAccessibleDescription(value->text());
                        MakeValueReadable(value);
                    } else {
                        label->setBuddy(target);
                    }
                    SetLabelledText(target, LabelReading(label));
                }
    SortTabOrder(w);
    for (QButtonGroup* group :
         w->findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly))
        KeepCheckedAsTabStop(group);
    return du;
}

QWidget* GetDlgItem(const QWidget* w, int nId) {
    return w ? w->findChild<QWidget*>(QString::number(nId), Qt::FindDirectChildrenOnly) : nullptr;
}

void SetDlgItemText(const QWidget* w, int nId, const QString& text) {
    QWidget* ctl = GetDlgItem(w, nId);
    if (!ctl)
        return;
    // A missing text leaves the placeholder name: better than no name at all.
    const QString name = TextWithoutMnemonic(text);
    auto setName = [&name](QWidget* target) {
        if (!name.isEmpty())
            SetAccessibleNameOf(target, name);
    };
    if (auto* label = qobject_cast<QLabel*>(ctl)) {
        const bool bChanged = label->text() != text;
        label->setText(text);
        if (bChanged)
            TellTextChange(label, text);
        if (QWidget* named = NamedBy(label))
            SetLabelledText(named, LabelReading(label));
        if (ValueCaption(label)) {
            // A value keeps its caption's name and tells its text.
            label->setAccessibleDescription(text);
            return;
        }
        // A label is read by what it shows now, never by an older text.
        label->setAccessibleName(LabelReading(label));
        return;
    } else if (auto* button = qobject_cast<QAbstractButton*>(ctl)) {
        button->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(ctl)) {
        box->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(ctl)) {
        edit->setText(text);
        return; // an edit keeps the name its label gave it
    }
    setName(ctl);
}

QString GetDlgItemText(const QWidget* w, int nId) {
    QWidget* ctl = GetDlgItem(w, nId);
    if (auto* label = qobject_cast<QLabel*>(ctl))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(ctl))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(ctl))
        return box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(ctl))
        return edit->text();
    return QString();
}

void EnableDlgItem(const QWidget* w, int nId, bool bEnable) {
    if (QWidget* ctl = GetDlgItem(w, nId))
        ctl->setEnabled(bEnable);
}
