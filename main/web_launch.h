#pragma once

namespace zorvane {

/// `zorvane web ...`: runs zorvane-web, installed beside this program (or in web/ beside it,
/// as it is built), with the arguments after "web". Returns only when it cannot be run.
int RunWebView(int argc, char** argv);

}  // namespace zorvane
