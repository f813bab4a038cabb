#include "ModuloProvvisorio.h"

#include "ConsegnaFiglio.h"
#include "StandIns.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ModuloProvvisorio::ModuloProvvisorio(const QString &caption, QWidget *parent) : VekForm(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(messaggioNonDisponibile(), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *close = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(close, &QPushButton::clicked, this, [this]() { unload(1); });
    layout->addWidget(close, 0, Qt::AlignRight);
    layout->addStretch(1);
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
