#pragma once

#include "VekForm.h"

class QLabel;

// The splash window, the idle content of the workspace: the reference year and the user's firm.
class Logo : public VekForm
{
    Q_OBJECT
public:
    explicit Logo(QWidget *parent = nullptr);

    QLabel *labUser() const { return m_labUser; }
    // Shows the user's firm name, every "&" doubled so that it shows literally.
    static void mostraUtente(const QString &utente);

    // The width of the border around the client area, in pixels.
    static constexpr int kBorder = 1;

protected:
    void formLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places the window in the middle of the main window's workspace.
    void centre();

    QWidget *m_client;
    QLabel *m_labVek[3];
    QLabel *m_label1[5];
    QLabel *m_labUser;
    QLabel *m_image3;
};

// Places three labels with the same text as a title with a two-step shadow.
void placeTitle(QLabel *labVek[3], const QPoint &topLeft);
// A transparent plain-text label of the splash and about windows.
QLabel *makeLabel(QWidget *parent, const QString &family, double pt, bool bold, const QColor &colour,
                  Qt::Alignment align);
// A rectangle given in twips, in pixels.
QRect tw(int left, int top, int width, int height);
