#pragma once

#include <QString>

#include <functional>

class FormBase;
class QWidget;

// Creates the program's forms by name ("SezAnag", "Connetti", "listDic" ...). The application core
// registers its own windows (FinestreBase.h), the executable every other one (RegistraFinestre.h);
// creating a name that nobody registered is an error. Tests register their own.
class FormRegistry
{
public:
    using Creator = std::function<FormBase *(QWidget *parent)>;

    static void set(const QString &name, Creator creator);
    static bool has(const QString &name);
    static FormBase *create(const QString &name, QWidget *parent);
    static void clear();
};

// Shows a workspace form (card, list of exports, splash) by name; answers the form.
FormBase *mostraFinestra(const QString &name);
// Shows a dialog by name modally, owned by the main window; answers when it has closed.
void mostraDialogo(const QString &name);
