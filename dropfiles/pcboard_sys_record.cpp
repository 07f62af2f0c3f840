/*
 * Turns the PCBOARD.SYS record into session values and back. LoadPcboardSys keeps the bytes,
 * FillFromPcboardSys and RequirePcboardSysAccount work from that kept copy, and
 * PcboardSysForWriting builds the record for the exit without touching the file. Loading must
 * therefore come first. The offsets, counted from 0, serve both directions, so a change to one
 * moves the field for reading and writing alike.
 */
#include "dropfiles/pcboard_sys_record.h"

#include "display/output_engine.h"
#include "dropfiles/binary_fields.h"
#include "dropfiles/drop_file_reading.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

// Offsets of the record's fields.
constexpr size_t kDisplay = 0;
constexpr size_t kPrinter = 2;
constexpr size_t kPageBell = 4;
constexpr size_t kCallerAlarm = 6;
constexpr size_t kSysopNext = 8;
constexpr size_t kErrorCorrected = 9;
constexpr size_t kGraphics = 11;
constexpr size_t kNodeChat = 12;
// The two rates lie back to back, 13 to 17 and 18 to 22, so one width serves both and the user
// record starts at 23.
constexpr size_t kPortRate = 13;
constexpr size_t kConnectRate = 18;
constexpr size_t kRateWidth = 5;
constexpr size_t kUserRecord = 23;
constexpr size_t kFirstName = 25;
constexpr size_t kFirstNameWidth = 15;
constexpr size_t kPassword = 40;
constexpr size_t kPasswordWidth = 12;
constexpr size_t kLogonMinute = 52;
constexpr size_t kMinutesUsed = 54;
constexpr size_t kLogonTime = 56;
constexpr size_t kLogonTimeWidth = 5;
constexpr size_t kTimeAllowed = 61;
constexpr size_t kConference = 65;
constexpr size_t kLanguage = 80;
constexpr size_t kLanguageWidth = 4;
constexpr size_t kFullName = 84;
constexpr size_t kFullNameWidth = 25;
constexpr size_t kMinutesLeft = 109;
constexpr size_t kNode = 111;
constexpr size_t kPortDigit = 125;

// The fields without which the record is no caller's account.
struct AccountField {
    size_t offset;
    size_t width;
    std::string_view carries;
    bool wholeRecordOnly;  // a USERS.SYS session takes the name from USERS.SYS
};
constexpr AccountField kAccountFields[] = {
    {kFullName, kFullNameWidth, "the caller's name", true},
    {kPortDigit, 1, "the port", false},
};

// Just the exact text "-1" counts as set; " 0", blanks or other characters read as clear.
bool FlagAt(const PcboardSysRecord& image, size_t offset) {
    return FieldText(image, offset, 2) == "-1";
}

void PutFlag(PcboardSysRecord& image, size_t offset, bool flag) {
    PutText(image, offset, 2, flag ? "-1" : " 0");
}

/// The first character of a one-character field's text, a blank when it is empty.
std::string FirstCharacter(const std::string& text) {
    return text.empty() ? std::string(" ") : text.substr(0, 1);
}

// Fills offsets 0 to 8, four flags of two characters and one single character, for both forms of
// the record that PcboardSysForWriting returns.
void PutFlags(PcboardSysRecord& image, const DoorSession& s) {
    PutFlag(image, kDisplay, s.screen.displayOn);
    PutFlag(image, kPrinter, s.writeBack.printerOn);
    PutFlag(image, kPageBell, s.writeBack.pageBell);
    PutFlag(image, kCallerAlarm, s.writeBack.callerAlarm);
    PutText(image, kSysopNext, 1, FirstCharacter(s.writeBack.sysopNextFlag));
}

}  // namespace

void LoadPcboardSys(DoorSession& s, const std::string& path) {
    LoadImage(path, 0, s.kept.Of<PcboardSysKept>().image);
}

void FillFromPcboardSys(DoorSession& s, bool wholeRecord) {
    const PcboardSysRecord& image = s.kept.Of<PcboardSysKept>().image;
    s.screen.displayOn = FlagAt(image, kDisplay);
    s.writeBack.printerOn = FlagAt(image, kPrinter);
    s.writeBack.pageBell = FlagAt(image, kPageBell);
    s.writeBack.callerAlarm = FlagAt(image, kCallerAlarm);
    s.writeBack.sysopNextFlag = FieldTrimmed(image, kSysopNext, 1);
    s.port.errorCorrected = FlagAt(image, kErrorCorrected);
    // Only a capital Y allows graphics. Other characters become N in the session, and that N is
    // what goes back to the record unless graphicsText changes meanwhile.
    const bool graphics = FieldText(image, kGraphics, 1) == "Y";
    s.account.graphicsText.assign(1, graphics ? 'Y' : 'N');
    s.screen.graphicsAllowed = graphics;
    s.account.nodeChatStatus = FieldText(image, kNodeChat, 1);
    s.port.portSpeed = FieldTrimmed(image, kPortRate, kRateWidth);
    s.port.connectSpeed = ApplyCaseMode(FieldTrimmed(image, kConnectRate, kRateWidth), 1);
    s.account.userRecord = FieldI16(image, kUserRecord);
    s.account.firstName = FieldTrimmed(image, kFirstName, kFirstNameWidth);
    s.account.logonMinute = FieldI16(image, kLogonMinute);
    s.account.logonTime = FieldText(image, kLogonTime, kLogonTimeWidth);
    s.account.timeAllowed = FieldI16(image, kTimeAllowed);
    s.account.currentConference = FieldText(image, kConference, 1);
    s.account.minutesAtEntry = FieldI16(image, kMinutesLeft);
    s.bbs.nodeNumber = FieldByte(image, kNode);
    const uint8_t port = FieldByte(image, kPortDigit);
    // The port is stored as a character: '2' is 50, less 48 for '0', which gives port 2. A byte
    // that is no digit gives 0 and raises nothing here; RequirePcboardSysAccount refuses a field
    // without text.
    s.port.comPort = port >= '0' && port <= '9' ? static_cast<i16>(port - '0') : 0;
    if (wholeRecord) {
        s.account.password = FieldTrimmed(image, kPassword, kPasswordWidth);
        s.writeBack.minutesUsed = FieldI16(image, kMinutesUsed);
        s.account.languageExtension = FieldText(image, kLanguage, kLanguageWidth);
        s.account.userName = FieldTrimmed(image, kFullName, kFullNameWidth);
    }
}

void RequirePcboardSysAccount(const DoorSession& s, const std::string& path, bool wholeRecord) {
    for (const AccountField& field : kAccountFields) {
        if (field.wholeRecordOnly && !wholeRecord) continue;
        // The test looks at the kept bytes, not at the session's values: a port digit of "0"
        // passes and a blank one fails, though both leave comPort at 0.
        if (!HoldsText(FieldText(s.kept.Of<PcboardSysKept>().image, field.offset, field.width))) {
            RaiseNoAccount(path, std::string(field.carries) + " is empty");
        }
    }
}

PcboardSysRecord PcboardSysForWriting(const DoorSession& s, bool wholeRecord) {
    PcboardSysRecord image;
    if (s.writeBack.logoffOnExit) {
        // The array starts with indeterminate bytes, so it is filled whole, and before the flags;
        // in the other order the blanks would wipe them out.
        image.fill(' ');
        PutFlags(image, s);
        return image;
    }
    // The copy has to come before the puts, which replace only their own fields in it.
    image = s.kept.Of<PcboardSysKept>().image;
    PutFlags(image, s);
    PutText(image, kGraphics, 1, FirstCharacter(s.account.graphicsText));
    PutText(image, kNodeChat, 1, FirstCharacter(s.account.nodeChatStatus));
    PutI16(image, kMinutesUsed, s.writeBack.minutesUsed);
    PutI16(image, kMinutesLeft, s.writeBack.minutesLeft);
    if (wholeRecord) {
        PutText(image, kLanguage, kLanguageWidth, TrimBlanks(s.account.languageExtension));
    }
    return image;
}

}  // namespace zorvane
