/*
 * Declares Examinee() and includes base/base.h, so the two folders include each other.
 */
#pragma once

#include "base/base.h"

namespace fixture {
int Examinee();
}
