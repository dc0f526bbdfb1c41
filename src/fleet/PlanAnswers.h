#pragma once
// A plan row turned into a device's configuration, the way the wizard's final
// configuration is made: the device's own values where the row's cells are
// empty, the row's where it has them, applied in one go.
#include "fleet/FleetPlan.h"

#include <optional>
#include <string>
#include <vector>

class CConfigStore;

// Applies row (and newPassword, when the password file gives one) to the
// loaded store with the wizard's own ApplyWizardAnswers; the caller saves it.
// Without a new password the device keeps the one it was reached with
// (reachedWith), as the wizard's device does. The file keys of planned values
// that found no line, and so were not set.
std::vector<std::string> ApplyPlanRow(const PLAN_ROW& row,
                                      const std::optional<std::string>& newPassword,
                                      const std::string& reachedWith, CConfigStore& store);

// The file keys that row (and a new password) set: what is compared on the
// device after its restart.
std::vector<std::string> GetPlanRowKeys(const PLAN_ROW& row, bool newPassword);
