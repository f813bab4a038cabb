#pragma once

#include "VekForm.h"

class QLabel;

// The about box: version and release date; the first key or click closes it.
class infoForm : public VekDialog
{
    Q_OBJECT
public:
    explicit infoForm(QWidget *parent = nullptr);

    static QString versione(int major, int minor, int revision);

protected:
    void formLoad() override;
    void paintEvent(QPaintEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_labVek[3];
    QLabel *m_label3[2];
    QLabel *m_image2;
    QLabel *m_image3;
};
