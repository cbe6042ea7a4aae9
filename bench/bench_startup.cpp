// Start-up of the real program on the offscreen platform: the time from
// process start (spawn) to the main window's first activation, and the
// resident memory once start-up has settled. The program runs in a child
// process so that loading the libraries and creating the QApplication count
// too; the figures are the median of several starts.
//
//   FIGURE startup_s <seconds> s
//   FIGURE startup_rss_mb <megabytes> MB
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "ui/plan/main_window.h"
#include "ui/plan/startup.h"

extern char** environ;

namespace {

constexpr int kRuns = 5;

using kinetra::bench::residentMegabytes;

int runChild(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kinetra::ui::ApplicationWindows windows;
  QObject::connect(&windows.mainWindow(), &kinetra::ui::TfrmBodyPlan::firstActivated, [] {
    std::printf("active\n");
    std::fflush(stdout);
    // Memory once the events queued by start-up have run.
    QTimer::singleShot(200, [] {
      std::printf("rss %.3f\n", residentMegabytes());
      std::fflush(stdout);
      QApplication::quit();
    });
  });
  return QApplication::exec();
}

struct Sample {
  double seconds = 0;
  double rssMb = 0;
};

bool runOnce(const char* self, Sample& out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char child[] = "--child";
  char* args[] = {const_cast<char*>(self), child, nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  FILE* in = fdopen(fds[0], "r");
  char line[128];
  bool active = false;
  bool rss = false;
  while (std::fgets(line, sizeof line, in)) {
    if (!active && std::strncmp(line, "active", 6) == 0) {
      out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      active = true;
    } else if (std::sscanf(line, "rss %lf", &out.rssMb) == 1) {
      rss = true;
    }
  }
  std::fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  return active && rss;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);

  std::vector<double> seconds;
  std::vector<double> rss;
  for (int i = 0; i < kRuns; ++i) {
    Sample s;
    if (!runOnce("/proc/self/exe", s)) {
      std::fprintf(stderr, "start-up run %d failed\n", i + 1);
      return 1;
    }
    std::printf("run %d: %.3f s to first activation, %.1f MB resident\n", i + 1, s.seconds, s.rssMb);
    seconds.push_back(s.seconds);
    rss.push_back(s.rssMb);
  }
  std::printf("FIGURE startup_s %.3f s\n", median(seconds));
  std::printf("FIGURE startup_rss_mb %.1f MB\n", median(rss));
  return 0;
}
