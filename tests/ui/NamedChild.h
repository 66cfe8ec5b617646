#pragma once
// A window's control by its object name, for the controls the window keeps to itself; the test fails where
// the window has none of that name and type.
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

namespace murmex {

template <class T> T* NamedChild(const QObject& owner, const QString& name) {
    T* child = owner.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}

} // namespace murmex
