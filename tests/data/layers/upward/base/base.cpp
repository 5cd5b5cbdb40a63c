/*
 * Defines Base() as Examinee(), so base code depends on the examinee folder.
 */
#include "base/base.h"

#include "examinee/examinee.h"

namespace fixture {
int Base() { return Examinee(); }
}
