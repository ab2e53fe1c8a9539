#pragma once
// The windows' steps run with failures ignored: a step that fails is skipped and the next one runs.
// Ending the program is not a failure and goes through.

#include <exception>

#include "platform/process/process.h"

namespace forms {

template <class Step>
void IgnoringFailures(Step&& step) {
    try {
        step();
    } catch (const platform::ProcessEnded&) {
        throw;
    } catch (const std::exception&) {
    }
}

}  // namespace forms
