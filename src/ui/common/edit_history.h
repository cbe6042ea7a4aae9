#pragma once
// What a window below the plan needs of the plan's undo history: an edit run
// as one step, or an edit held open from a press to its release.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kinetra::ui {

class EditHistory {
 public:
  // An edit in the making: the state is taken when it opens and the step
  // recorded on finish(); one that is never finished records nothing.
  class OpenEdit {
   public:
    virtual ~OpenEdit() = default;
    virtual void finish(const QString& text) = 0;
  };

  virtual ~EditHistory() = default;
  // Runs `edit` as one step named `text`; `parts`: the parts whose settings
  // the edit may change.
  virtual void record(const QString& text, const std::function<void()>& edit, const QStringList& parts = {}) = 0;
  virtual std::unique_ptr<OpenEdit> open(const QStringList& parts = {}) = 0;
};

}  // namespace kinetra::ui
