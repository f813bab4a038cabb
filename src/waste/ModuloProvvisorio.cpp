#include "ModuloProvvisorio.h"

#include "ConsegnaFiglio.h"
#include "StandIns.h"

#include <QVBoxLayout>

ModuloProvvisorio::ModuloProvvisorio(const QString &caption, QWidget *parent) : VekForm(parent)
{
    setWindowTitle(caption);
    avvisoNonDisponibile(this, this);
    // the message stays at the top of the tall window
    static_cast<QVBoxLayout *>(layout())->addStretch(1);
}

void ModuloProvvisorio::formLoad()
{
    ConsegnaFiglio::collocaModulo(this);
}

void ModuloProvvisorio::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    ConsegnaFiglio::rilasciaModulo(this);
}
