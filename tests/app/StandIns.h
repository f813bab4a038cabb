#pragma once

#include "VekForm.h"

class QLabel;
class QPushButton;

// Windows that stand in for the program's cards and dialogs in the tests of the application core,
// which link none of the real ones: each takes part in the window protocol as the real window does
// (window id, icon, save question, splash on close) and has only a "Chiudi" button.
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

// Registers a stand-in under the name of every card and dialog of the program.
void registraSostituti();
