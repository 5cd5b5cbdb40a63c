/*
 * Declares Base(), which base.cpp defines by returning Examinee().
 */
#pragma once

namespace fixture {
int Base();
}
