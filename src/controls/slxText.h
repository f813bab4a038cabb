#pragma once

#include "NumeroDigitato.h"
#include "SystemColors.h"
#include "TipoCampo.h"
#include "Value.h"
#include "slxModule.h"

#include <QWidget>

class TestoIncollato;

class PropertyBag;
class QKeyEvent;
class QMouseEvent;
class slxTextEdit;

// The typed text box: holds one value of a declared type (text, date, integer, decimal, currency),
// shows it in its display form while it does not have the focus and in its edit form while it has
// it, filters the keys typed into it, and turns what was typed back into a value when the form asks
// through Match. `ControlType` is its kind (`TipoCampo`, text to currency).
class slxText : public QWidget
{
    Q_OBJECT
public:
    explicit slxText(QWidget *parent = nullptr);
    ~slxText() override;

    qint32 Alignment() const { return m_alignment; }
    void setAlignment(qint32 value);
    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 value);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value);
    // A text box full at its length, or a date typed whole, moves on to the next field by itself
    // (stored as "AutoTab").
    bool MovesOnWhenFull() const { return m_movesOnWhenFull; }
    void setMovesOnWhenFull(bool value);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    qint32 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint32 value);
    qint32 Characters() const { return m_characters; }
    void setCharacters(qint32 value);
    QString CharTable() const { return m_charTable; }
    void setCharTable(const QString &value);
    // The kind as the design data store it, and by name.
    qint32 ControlType() const { return valoreTipoCampo(m_controlType); }
    void setControlType(qint32 value);
    TipoCampo tipo() const { return m_controlType; }
    void setControlType(TipoCampo value) { setControlType(valoreTipoCampo(value)); }
    QString CurrencyChar() const { return m_currencyChar; }
    void setCurrencyChar(const QString &value);
    qint32 CurrencyPos() const { return m_currencyPos; }
    void setCurrencyPos(qint32 value);
    qint32 DateFormat() const { return m_dateFormat; }
    void setDateFormat(qint32 value);
    qint32 DecDigits() const { return m_decDigits; }
    void setDecDigits(qint32 value);
    QString DisplayMask() const { return m_displayMask; }
    void setDisplayMask(const QString &value);
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool value);
    QString Field() const { return m_field; }
    void setField(const QString &value);
    QFont Font() const { return font(); }
    void setFont(const QFont &value);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    QWidget *hWnd() { return this; }
    qint32 IntDigits() const { return m_intDigits; }
    void setIntDigits(qint32 value);
    // A locked box shows its value and takes no input: a click selects it, Tab passes it by.
    bool Locked() const { return m_locked; }
    void setLocked(bool value);
    qint32 MaxLength() const { return m_maxLength; }
    void setMaxLength(qint32 value);
    QString MsgRequired() const { return m_msgRequired; }
    void setMsgRequired(const QString &value);
    qint32 MultiLine() const { return m_multiLine; }
    void setMultiLine(qint32 value);
    bool NegativeNumbers() const { return m_negativeNumbers; }
    void setNegativeNumbers(bool value);
    qint16 OleDropMode() const { return m_oleDropMode; }
    void setOleDropMode(qint16 value);
    qint32 Required() const { return m_required; }
    void setRequired(qint32 value);
    qint32 ScrollBars() const { return m_scrollBars; }
    void setScrollBars(qint32 value);
    qint32 SelLength() const;
    void setSelLength(qint32 value);
    qint32 SelStart() const;
    void setSelStart(qint32 value);
    QString SelText() const;
    bool ShowThouSep() const { return m_showThouSep; }
    void setShowThouSep(bool value);
    bool ShowZero() const { return m_showZero; }
    void setShowZero(bool value);
    QString Text() const;
    ::Value Value() const { return m_value; }
    void setValue(const ::Value &value);

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    // The value Match compares with; forms reset it after a failed check of their own.
    ::Value oldValue;

    bool isEmpty() const;
    // The edit box holds text typed into it that no Match has read yet, and a form checks the box
    // (a box without a Validate handler drops what was typed when it is left).
    bool hasUnreadEdit() const;
    // The edit text, read as Match reads it, is another value than oldValue (a text that is no date
    // counts, so that its check reports it).
    bool editDiffers() const;
    // The focus coming into the edit box now comes back to an edit not finished with: it went to
    // another window (a message box said why the value was refused) or its move was refused by the
    // box's check. Read by an event filter of the edit box's FocusIn installed after the box's own
    // (a later filter runs first), before the box takes the focus back.
    bool resumesEdit() const { return m_keepEditText || m_leavePending; }
    void Refresh() { update(); }
    void SelectAll();
    // Parses the edit box's text into Value; false on a text that is no date (a beep), on a number
    // whose grouping points were left unfinished and on an empty required field (their messages).
    // `Modificato` tells whether Value differs from oldValue (a date by its day).
    bool Match(bool &Modificato);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The edit box (the grid places it; tests type into it).
    slxTextEdit *Testo() const { return m_testo; }
    // Internal values: the edge kind and insets of the frame, the patterns of the number forms, the
    // edit box's length limit while it is edited.
    qint32 edgeKind() const { return m_edge; }
    TextInsets insets() const { return m_insets; }
    QString displayFormat() const { return m_displayFormat; }
    QString editFormat() const { return m_editFormat; }
    qint32 editLength() const { return m_editLength; }
    qint32 editLimit() const { return m_editLimit; }

    // What a text box keeps of `testo` put into it whole (a value copied from another declaration)
    // by the rules of a pasted text: the box's characters, its length; what was changed is told by
    // the answer, not shown.
    TestoIncollato adatta(const QString &testo) const;

signals:
    void Change();
    void Click();
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void MouseDown(int &Button, int &Shift, float &X, float &Y);
    void MouseMove(int &Button, int &Shift, float &X, float &Y);
    void MouseUp(int &Button, int &Shift, float &X, float &Y);
    void Validate(bool &Cancel);
    void propertyChanged(const QString &name);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void notify(const char *name)
    {
        m_displayShown = false; // a property may change how the value shows
        emit propertyChanged(QString::fromLatin1(name));
    }
    bool isNumberType() const { return tipoNumerico(m_controlType); }
    void applyLocked();

    // value and forms
    ::Value coerce(const ::Value &v) const;
    ::Value emptyValue() const;
    void buildNumberFormats();
    void setupDateFormat();
    void showDisplay();
    QString displayText() const;
    QString editText() const;
    // The edit form in the box, selected, as when the box is entered.
    void showEditText();
    // The edit box's length limit while the box is edited.
    qint32 editLimitOfType() const;
    // What Match reads from `raw` into `v`; false for a text of a date field that is no date.
    bool readEditText(const QString &raw, ::Value &v) const;
    // Whether `v` is another value than the one the box compares with (null and a value differ).
    bool differsFromOld(const ::Value &v) const;
    // A date of the same day as oldValue (whatever the time of day either holds).
    bool sameDay(const ::Value &v) const;
    void setEditText(const QString &text);

    // look and layout
    void measureLineHeight();
    void computeEdge();
    void relayout();
    void toTopLine();
    void applyColors(bool focused);
    void applyScrollBars();
    // One line or several, and the mark of a number cut, by MultiLine and the type.
    void applyLineWrap();

    // focus
    void focusEntry();
    void focusLeave();
    void finishLeave();
    // The look of a box the focus has left: its display form, or the text no check has read yet.
    void drawLeft();
    // After a check that ran while the focus was elsewhere.
    void afterLateCheck();
    QWidget *containerForm() const;

    // keys
    bool testoKeyPress(QKeyEvent *event);
    bool keyDownOwn(int keyCode, int shift);
    void keyPressOwn(int keyAscii);
    void textKeyPress(int keyAscii);
    void numberKeyPress(int keyAscii);
    // The keys of a date box (slxTextDateKeys.cpp) and of a number box (slxTextNumberKeys.cpp).
    void dateKeyPress(int keyAscii);
    bool dateDelete();
    // The empty date as the box shows it: "  /  /    ".
    static QString modelloData();
    void deleteSelection();
    void pasteText(const QString &clip);
    // The character the box takes for a pasted one (null when it takes none).
    QChar carattereIncollato(QChar c) const;
    int filterChar(int code) const;
    // Whether a number field takes `text` as typed so far; a text it refuses is said when `say`.
    bool checkNumber(const QString &text, bool say);
    NumeroDigitato::Regole numberRules() const;
    QString candidateText(const QString &insert) const;
    void insertTyped(const QString &s);
    // A key typed into a box full at its length goes nowhere: said once, until the text changes.
    void sayFull(const QString &typed);
    // Says that a character typed after an access letter the window could not take is not written.
    void sayAfterLetter();
    void setSelection(int start, int length);
    void removeSelection();
    void onTextChanged();
    void emitMouse(QMouseEvent *event, int which, const QPoint &offset);

    slxTextEdit *m_testo;

    qint32 m_alignment = 0;
    qint32 m_appearance = 0;
    bool m_autoSize = false;
    bool m_movesOnWhenFull = true;
    OleColor m_backColor = syscolor::WindowBackground;
    qint32 m_backStyle = 1;
    qint32 m_characters = 63;
    QString m_charTable;
    TipoCampo m_controlType = TipoCampo::Testo;
    QString m_currencyChar;
    qint32 m_currencyPos = 0;
    qint32 m_dateFormat = 0;
    qint32 m_decDigits = 2;
    QString m_displayMask;
    QString m_field;
    OleColor m_foreColor;
    qint32 m_intDigits = 5;
    bool m_locked = false;
    qint32 m_maxLength = 0;
    QString m_msgRequired;
    qint32 m_multiLine = 0;
    bool m_negativeNumbers = false;
    qint16 m_oleDropMode = 0;
    qint32 m_required = 0;
    qint32 m_scrollBars = 0;
    bool m_showThouSep = true;
    bool m_showZero = true;
    ::Value m_value = ::Value::null();
    bool m_causesValidation = true;

    QString m_displayFormat;
    QString m_editFormat;
    qint32 m_editLength = 0;
    qint32 m_editLimit = 0; // the edit box's length limit; 0 = none
    int m_lineHeight = 0;
    qint32 m_edge = 0;
    TextInsets m_insets;
    bool m_hasFocus = false;
    bool m_keepEditText = false;
    bool m_leavePending = false; // the display form is drawn once the leaving has been validated
    bool m_selectOnMouseUp = false;
    bool m_requiredWarned = false;
    bool m_settingValue = false;
    bool m_forwarding = false;    // a key the control hands on to the edit box itself
    bool m_numberRefused = false; // a key of a number was refused: so are the characters that follow it
    bool m_charRefused = false;   // a character was refused since the focus came: no automatic move
    QString m_letterNotTaken;     // an access letter the window could not take ("Alt+D"): the
                                  // characters that follow it are refused, until a key that types none
    bool m_fullSaid = false;      // a key past the full length was said; again once the text changes
    bool m_dateFromStart = false; // the date being typed was begun at its first digit (it may move on)
    QString m_lastText;           // the edit box's text as last changed
    bool m_displayShown = false;  // the edit box shows the display form of m_value, as last set
    QString m_readText;           // the text the box last put in its edit box or Match read there
};
