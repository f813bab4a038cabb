#pragma once

#include "VekForm.h"

// A module form of a card that this version does not deliver yet: it takes the module's place below
// its collapsed card, says that the function is not available and hands the card back when closed.
class ModuloProvvisorio : public VekForm
{
    Q_OBJECT
public:
    ModuloProvvisorio(const QString &caption, QWidget *parent = nullptr);

    // Registers the form `name` as such a placeholder, a workspace child that the user can neither
    // move nor resize, titled `caption`.
    static void registra(const char *name, const char *caption);

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;
};
