#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;

// A design-time property page: the designer hands it the selected controls, the page loads its
// fields from the first one and counts as unchanged; any edit of a field marks it changed, which lets
// the designer offer to apply; applying writes the fields into the control or controls.
class PropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPage(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    const QList<QWidget *> &SelectedControls() const { return m_selected; }
    // A new selection: the page loads its fields.
    void setSelectedControls(const QList<QWidget *> &controls);
    bool Changed() const { return m_changed; }
    void setChanged(bool value);
    virtual void ApplyChanges() = 0;

signals:
    void changedChanged(bool changed);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    virtual void SelectionChanged() = 0;
    // Marks the page changed whenever the user edits the field.
    void watch(QWidget *field);
    // A text box for a whole number: digits and control characters only, "0" when left empty,
    // at most `maxLength` characters.
    QLineEdit *numberBox(int maxLength);
    // A free-text box; `selectOnFocus` selects its whole text whenever it receives the focus.
    QLineEdit *textBox(bool selectOnFocus = true);
    // The value of a number box (0 when empty).
    static qint32 numberOf(const QLineEdit *box);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_caption;
    QList<QWidget *> m_selected;
    bool m_changed = false;
};
