#pragma once

#include "asrresponseitem.h"

#include <QList>
#include <QString>

// Sorts tasks by start time and keeps those whose file name contains searchText.
// sortType "desc" puts the latest first; anything else the earliest first. Times are
// ISO 8601 date-times compared as instants; tasks whose time cannot be parsed stay in the
// list, after all the others, in the order they came. The search is a plain, case-sensitive
// substring test; an empty text keeps every task.
QList<AsrResponseItem> arrangeTasks(QList<AsrResponseItem> tasks, const QString &sortType, const QString &searchText);
