#pragma once

#include "VekForm.h"

class QLabel;
class QPushButton;

// Fills a placeholder window: the message that the function is not available yet and a "Chiudi"
// button that unloads the form; answers the button.
QPushButton *avvisoNonDisponibile(QWidget *form, FormBase *unloads);

// Placeholder windows for the parts of the program that are not yet delivered: each takes part in
// the window protocol as the real window will (window id, icon, save question, splash on close)
// and tells the user that the function is not available yet.
class StandInCard : public VekForm
{
    Q_OBJECT
public:
    StandInCard(qint32 id, const QString &caption, QWidget *parent = nullptr);

    bool modificato() const { return m_modified; }
    void setModificato(bool on) { m_modified = on; }

protected:
    void formLoad() override;
    void formQueryUnload(bool &cancel, int reason) override;
    void formUnload(bool &cancel) override;

private:
    qint32 m_id;
    bool m_modified = false;
};

class StandInDialog : public VekDialog
{
    Q_OBJECT
public:
    // `recordsId`: the id the dialog records while open (0 = none); `putsBack`: it restores 100 on close.
    StandInDialog(const QString &caption, qint32 recordsId, bool putsBack, QWidget *parent = nullptr);

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;

private:
    qint32 m_recordsId;
    bool m_putsBack;
};

// Registers a stand-in for every form of the later parts, and the real splash and about windows.
void registraFinestreBase();
