#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QKeyEvent;
class QLineEdit;

// An IPv4 address entry of four fields of 0 to 255, behaving like the
// address control that Windows users know: digits only, "." or a space or a
// third digit moves to the next field (a "." right after such a move does
// not move again), a digit replaces a selected field, Backspace and Left at
// the start of a field go back, Right at its end goes on, Home and End reach
// the first and last field, a value above 255 becomes 255, a click into a
// field from elsewhere selects its number, and pasting a dotted address fills
// the fields.
class CIPAddressCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int FIELD_COUNT = 4;

    explicit CIPAddressCtrl(QWidget* parent = nullptr);

    // The number of fields that are not blank; address = the four values
    // packed with the first field in the most significant byte, blank as 0.
    int GetAddress(std::uint32_t& address) const;
    void SetAddress(std::uint32_t address);
    void ClearAddress();
    bool IsBlank() const;

    // Focus field (0 to 3) with its text selected. Any other value focuses
    // the first blank field, or the first field when none is blank.
    void SetFieldFocus(int field);

    // The value of one field, -1 when it is blank or field is out of range.
    int GetFieldValue(int field) const;

    // Names the control and its fields for assistive technology with the
    // whole address: "<name>: 192.0.2.11" and "<name>: 192.0.2.11, field N
    // of 4" (blank fields empty, no address while all are blank).
    void SetAccessibleBaseName(const QString& name);

    // The fields joined by dots, empty while all are blank.
    QString GetDottedText() const;

    QLineEdit* GetFieldEdit(int field) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Any field's text changed, by typing, pasting or the operations above.
    void AddressChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Caret { CARET_START, CARET_END, CARET_SELECT_ALL };

    int IndexOf(QObject* object) const;
    bool HandleKey(int field, QKeyEvent* event);
    void GotoField(int field, Caret caret);
    void ConstrainField(int field);
    void Paste(int field, const QString& text);
    void SetFieldTexts(int first, const QStringList& parts);
    void NotifyChanged();
    void UpdateAccessibleNames();

    std::array<QLineEdit*, FIELD_COUNT> m_fields{};
    QString m_strBaseName;
    bool m_bUpdating = false;
    // The field the third digit moved on to, until the next key or focus move.
    int m_iMovedOnTo = -1;
    // The field a click has just focused, until that click's press arrives.
    int m_iClickedInto = -1;
};
