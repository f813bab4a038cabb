/*
 * Fills the error's fields, keeping the description in UTF-8 as well so that what() returns a
 * pointer valid as long as the object.
 */
#include "AppError.h"

AppError::AppError(qint32 number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what(m_description.toUtf8())
{}
