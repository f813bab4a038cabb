// Precompiled for the libraries of the program's windows (cmake/ProgramPch.cmake): those of the
// windowless libraries and the Qt Widgets headers nearly every window source includes. A source still
// includes what it uses itself.
#pragma once

#include "ProgramPchCore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
