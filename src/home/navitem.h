#pragma once

#include <QList>
#include <QString>

#include <functional>

// One tool of the home grid: opens its route, or runs its action when it has one.
struct NavItem {
    QString route;
    QString title;
    QString icon; // asset path, relative to the home module
    std::function<void()> onTap;
};

// The eight tools in grid order, built once per process.
const QList<NavItem> &navButtons();
