#include "dropfiles/drop_port.h"

#include "session/numeric_value.h"
#include "platform/os/failure.h"

namespace zorvane {

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return upper;
}

void ApplyPortRule(DoorSession& s) {
    if (s.comPortName.size() < 3) {
        RaiseFailure(5, 0, "port line \"" + s.comPortName + "\" names no COM port");
    }
    s.comPort = NumericValue(std::string_view(s.comPortName).substr(3));
    if (s.comPort < 1 || s.comPort > 15) {
        s.comPort = 0;
        s.localMode = 1;
        s.connectSpeed = "LOCAL";
    }
}

}  // namespace zorvane
