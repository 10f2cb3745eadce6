// The console's parts on a web page: keys from the page's queue, the model
// drawn by the page, and pauses and waits that hand the thread to the
// browser. When the parts go the last screen stays as it is and the page
// hears of the run's end; a reload of the page starts a new game.

#include <emscripten.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "console/platform.h"
#include "console/run_time_error_report.h"
#include "console/text_console.h"
#include "platform/web/browser_thread.h"
#include "platform/web/page_end.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_output.h"
#include "platform/web/page_pause.h"

namespace pivrak {

namespace {

// clang-format off
EM_JS(void, pageReportWithoutConsole, (const char* line), {
  Module.pivrak.reportWithoutConsole(UTF8ToString(line));
});
// clang-format on

class WebConsoleParts : public ConsoleParts {
 public:
  WebConsoleParts() = default;
  // Shows what was written; the page hears of the end last.
  ~WebConsoleParts() override { console_.flush(); }
  WebConsoleParts(const WebConsoleParts&) = delete;
  WebConsoleParts& operator=(const WebConsoleParts&) = delete;
  WebConsoleParts(WebConsoleParts&&) = delete;
  WebConsoleParts& operator=(WebConsoleParts&&) = delete;

  TextConsole& console() override { return console_; }

 private:
  PageEnd end_;  // first, so that it goes last
  BrowserThread thread_;
  PageKeys keys_{thread_};
  PageOutput output_;
  PagePause pause_{thread_};
  TextConsole console_{keys_, output_, pause_};
};

// The report's line, gathered without taking memory: it is short.
std::array<char, 256> reportLine{};
std::size_t reportLength = 0;

void gather(std::string_view piece) {
  for (const char c : piece) {
    if (reportLength + 1 < reportLine.size()) reportLine[reportLength++] = c;
  }
}

}  // namespace

std::unique_ptr<ConsoleParts> makeConsoleParts() { return std::make_unique<WebConsoleParts>(); }

// The page shows the line in its grid, as it shows why it cannot start, and
// ends the run there.
void reportWithoutConsole(const RunTimeError& error) {
  reportLength = 0;
  putRunTimeErrorLine(error, gather);
  reportLine[reportLength] = '\0';
  pageReportWithoutConsole(reportLine.data());
}

}  // namespace pivrak
