/*
 * Shows a fixed notice in place of a working form, claiming its place through ConsegnaFiglio on
 * load and giving it back on unload.
 */
#include "ModuloProvvisorio.h"

#include "ConsegnaFiglio.h"
#include "FormRegistry.h"
#include "ListBand.h"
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

void ModuloProvvisorio::registra(const char *name, const char *caption)
{
    const QString titolo = QString::fromUtf8(caption);
    // The factory runs after this call has returned, so it holds the decoded title by value;
    // `caption` itself need not stay alive.
    FormRegistry::set(QString::fromLatin1(name), [titolo](QWidget *) {
        auto *modulo = new ModuloProvvisorio(titolo);
        lists::finestraFissa(modulo);
        return modulo;
    });
}
