#pragma once

#include <QString>

#include <exception>

// An error as the program reports it: a number (shown in hexadecimal in error boxes), a description
// and the source that raised it. Every layer of the program throws this one type.
class AppError : public std::exception
{
public:
    AppError(qint32 number, QString description, QString source = QString());

    qint32 number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }
    const char *what() const noexcept override { return m_what.constData(); }

    // Well-known numbers.
    static constexpr qint32 TypeMismatch = 13;
    static constexpr qint32 Overflow = 6;
    static constexpr qint32 InvalidUseOfNull = 94;
    static constexpr qint32 InvalidProcedureCall = 5;
    static constexpr qint32 DbUnspecified = qint32(0x80004005);
    static constexpr qint32 DbSyntax = qint32(0x80040E14);
    static constexpr qint32 DbNoSuchObject = qint32(0x80040E37);
    static constexpr qint32 DbFieldTooSmall = qint32(0x80040E57);
    static constexpr qint32 DbIntegrity = qint32(0x80040E2F);
    static constexpr qint32 DbNotUpdatable = qint32(0x800A0CB3);
    static constexpr qint32 DbNoCurrentRecord = qint32(0x800A0BCD);
    static constexpr qint32 DbItemNotFound = qint32(0x800A0CC1);
    static constexpr qint32 DbObjectClosed = qint32(0x800A0E78);
    static constexpr qint32 DbDeletedRow = qint32(0x80040E23);
    static constexpr qint32 DbRowChanged = qint32(0x80040E38); // optimistic lock: the row changed since read

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};
