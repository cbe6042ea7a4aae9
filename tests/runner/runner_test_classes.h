#pragma once
// The Qt Test classes of the runner tests; tests/runner/runner_main.cpp runs
// them all in one application.
#include <QObject>
#include <memory>

// The example plans through the real kinetra-run process.
std::unique_ptr<QObject> makeTestExamples();
// Generated plans run in this process by the runner, watched between calls.
std::unique_ptr<QObject> makeTestGeneratedPlans();
