// Precompiled for every test executable: the headers nearly every test file includes (GoogleTest,
// QtTest and the widgets the window tests drive). A test file still includes what it uses itself.
// The printers of QString and QByteArray come with it: every test prints text as text.
#pragma once

#include "QStringPrint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
