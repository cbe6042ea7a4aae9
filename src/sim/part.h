#pragma once
// A part as the dispatcher sees it: a name, a published record designated by
// Tag, and handlers for the three messages. The Qt window of a part is only a
// view of this object; ticks never touch a widget.
#include <optional>
#include <string>

#include "sim/part_settings.h"
#include "sim/records.h"

namespace kinetra {

class Part {
 public:
  explicit Part(std::string name);
  virtual ~Part();
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  const std::string& name() const { return name_; }

  // The record the part currently publishes. Readers copy it; it never dangles:
  // it designates the part's own TagRec until a frame repoints it.
  const TTagRec& Tag() const { return *tag_; }

  // WM_RESETFUNCTION, WM_SETFUNCTION, WM_SETAPFUNCTION. The payload belongs to
  // the sender and is valid only during the call.
  virtual void ProcessResetFunctionMessage(const TResetMessage& msg) = 0;
  virtual void ProcessSetFunctionMessage(const TSetMessage& msg) = 0;
  // Only synapses and dendrites use back-propagating spikes; everyone else
  // accepts the message and does nothing.
  virtual void ProcesssetAPFunctionMessage(const TbAPMessage& msg);

  // Delivery by message number, for callers that route raw messages.
  void sendMessage(int message, const void* payload);

  // What the user set in the part's window and what follows from it at once
  // (part_settings.h); nullopt for a part without settings of its own (the
  // scope probes keep theirs on the chart). Each model takes its own.
  virtual std::optional<PartSettings> settings() const;
  // Puts them back as they were taken, without running any change handler
  // (the values they computed come back with them); the "On" state goes
  // through the part's own setter. Settings of another family are ignored.
  virtual void restoreSettings(const PartSettings& settings);

 protected:
  // Repoints Tag, as a frame does at every message it handles.
  void setTag(const TTagRec* rec) { tag_ = rec; }

  TTagRec TagRec;  // the window's own record: all empty until a frame publishes

 private:
  std::string name_;
  const TTagRec* tag_ = &TagRec;
};

}  // namespace kinetra
