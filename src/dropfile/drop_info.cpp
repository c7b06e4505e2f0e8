/*
 * Defines the shared caller record and drop-file kind, and resets both with the other shared
 * state.
 */
#include "dropfile/drop_info.h"

#include "state/state.h"

DropInfoRecord DropInfo;
int16_t DropFileKind = 0;

void ResetAllState() {
  DropInfo = DropInfoRecord{};
  DropFileKind = 0;
  ResetSharedState();
}
