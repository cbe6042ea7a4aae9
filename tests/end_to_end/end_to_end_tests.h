// The end-to-end test classes, run one after another by main.cpp in one
// application on the offscreen platform.
#pragma once

#include <QObject>
#include <memory>

std::unique_ptr<QObject> makeStepToProbeTest();
std::unique_ptr<QObject> makeSessionTest();
