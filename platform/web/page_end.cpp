#include "platform/web/page_end.h"

#include <emscripten.h>

namespace pivrak {

namespace {

EM_JS(void, pageRunEnded, (), { Module.pivrak.runEnded(); });

}  // namespace

PageEnd::~PageEnd() { pageRunEnded(); }

}  // namespace pivrak
