#pragma once

#include "VekForm.h"

#include <QSet>

class QLabel;

// The about box: version and release date; the first key or click made while it shows closes it.
class infoForm : public VekDialog
{
    Q_OBJECT
public:
    explicit infoForm(QWidget *parent = nullptr);

    static QString versione(int major, int minor, int revision);

protected:
    void formLoad() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_labVek[3];
    QLabel *m_label3[2];
    QLabel *m_image2;
    QLabel *m_image3;
    // A key or button went down while the box showed: its release closes the box. The release of
    // the key or click that chose the menu item comes to the box too, and must not close it.
    QSet<int> m_tastiPremuti;
    bool m_clicPremuto = false;
    struct
    {
        int tasto = 0;
        quint64 quando = 0;
    } m_rilascio; // the last key released, and when
};
