/*
 * Gives each test its own temporary folder holding a database copy and an ini that names it, then
 * builds the three global objects over them and releases them afterwards.
 */
#pragma once

#include "ScriptedUi.h"
#include "TestSupport.h"
#include "dbClass.h"
#include "Globals.h"
#include "modalClass.h"
#include "vekClass.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The settings object, the hub and the database object on a copy of a fixture database.
class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vekClass::setProgramFolderForTests(m_dir.path());
        m_path = copyFixtureDb(m_dir, fixtureName());
        // Written before the objects are created, so the path of the copy is already in place for
        // them.
        QFile ini(m_dir.filePath(QStringLiteral("vek2015.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[PATH]\r\nVek2014=" + m_path.toUtf8() + "\r\n");
        ini.close();
        vek = new vekClass;
        modal = new modalClass;
        db = new dbClass;
        // A failure here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(db->openVekDb());
    }
    void TearDown() override
    {
        rilasciaOggetti(false);
        vekClass::setProgramFolderForTests(QString());
    }
    virtual QString fixtureName() const { return QStringLiteral("base"); }

    QTemporaryDir m_dir;
    QString m_path;
    ScriptedMessageBoxes m_boxes;
};
