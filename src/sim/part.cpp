/*
 * Gives Part its base behaviour: the name is stored, the spike handler and the settings hooks do
 * nothing, and raw message numbers are routed to the typed handlers.
 */
#include "sim/part.h"

#include <utility>

namespace kinetra {

Part::Part(std::string name) : name_(std::move(name)) {}
Part::~Part() = default;

void Part::ProcesssetAPFunctionMessage(const TbAPMessage&) {}

std::optional<PartSettings> Part::settings() const {
  return std::nullopt;
}

void Part::restoreSettings(const PartSettings&) {}

void Part::sendMessage(int message, const void* payload) {
  // Each payload is cast to the record its number implies, so the sender must pass exactly that
  // type.
  switch (message) {
    case WM_RESETFUNCTION:
      ProcessResetFunctionMessage(*static_cast<const TResetMessage*>(payload));
      break;
    case WM_SETFUNCTION:
      ProcessSetFunctionMessage(*static_cast<const TSetMessage*>(payload));
      break;
    case WM_SETAPFUNCTION:
      ProcesssetAPFunctionMessage(*static_cast<const TbAPMessage*>(payload));
      break;
    default:
      break;  // not ours: default processing drops it
  }
}

}  // namespace kinetra
