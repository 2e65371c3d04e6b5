/*
 * Writes an animated object's fields to an ini section, reads them back under the same keys, and
 * keeps the list that owns such objects. Both directions go through the object's Ini and take the
 * section name from Index, which is not stored as a key, so Index must be the same when the text
 * is read. Left and Top are written from the rounded X and Y; ReadProperties leaves X and Y as
 * they are.
 */
#include "scene/uObject.h"

#include "platform/Random.h"
#include "scene/Rounding.h"

namespace calmora {

// WriteProperties and ReadProperties use Ini without a null test, so it has to exist from
// construction on.
TAnimObject::TAnimObject() : Ini(std::make_unique<IniFile>()) { Randomize(); }

TAnimObject::~TAnimObject() { StopThread(); }

void TAnimObject::ResetSteps() {
    StepX = 1;
    StepY = 1;
}

// Halves go to the even neighbour: X = 0.5 gives 0 and X = 1.5 gives 2.
int32_t TAnimObject::GetLeft() const { return static_cast<int32_t>(Nearest(X)); }
int32_t TAnimObject::GetTop() const { return static_cast<int32_t>(Nearest(Y)); }

void TAnimObject::StopThread() {
    if (Thread == nullptr) return;
    // The destructor calls this, and an exception leaving a destructor would end the program.
    try {
        Thread->Terminate();
    } catch (...) {
        // A worker that cannot be stopped is left alone.
    }
}

void TAnimObject::WriteProperties() {
    Ini->Clear();
    const std::string s = SectionName();
    IniFile& ini = *Ini;
    // Key spellings, mixed capitals included, are part of the format; change one here and in
    // ReadProperties together.
    ini.WriteInteger(s, "Left", GetLeft());
    ini.WriteInteger(s, "Top", GetTop());
    ini.WriteInteger(s, "Width", Width);
    ini.WriteInteger(s, "Height", Height);
    ini.WriteBool(s, "Scaled", Scaled);
    ini.WriteInteger(s, "OrgRectleft", OrgRect.Left);
    ini.WriteInteger(s, "OrgRecttop", OrgRect.Top);
    ini.WriteInteger(s, "OrgRectRight", OrgRect.Right);
    ini.WriteInteger(s, "OrgRectBottom", OrgRect.Bottom);
    ini.WriteInteger(s, "BoundRectleft", BoundRect.Left);
    ini.WriteInteger(s, "BoundRecttop", BoundRect.Top);
    ini.WriteInteger(s, "BoundRectright", BoundRect.Right);
    ini.WriteInteger(s, "BoundRectbottom", BoundRect.Bottom);
    ini.WriteInteger(s, "DisplayRectleft", DisplayRect.Left);
    ini.WriteInteger(s, "DisplayRecttop", DisplayRect.Top);
    ini.WriteInteger(s, "DisplayRectRight", DisplayRect.Right);
    ini.WriteInteger(s, "DisplayRectbottom", DisplayRect.Bottom);
    ini.WriteInteger(s, "Speed", Speed);
    ini.WriteInteger(s, "InitialPos", InitialPos);
    ini.WriteInteger(s, "InitialDir", InitialDir);
    ini.WriteInteger(s, "PosLeft", PosLeft);
    ini.WriteInteger(s, "PosTop", PosTop);
    ini.WriteInteger(s, "ObjFacing", ObjFacing);
    ini.WriteInteger(s, "Opacity", Opacity);
    ini.WriteInteger(s, "DisplaySec", DisplaySec);
    ini.WriteInteger(s, "DisplayDurationType", DisplayDurationType);
    ini.WriteInteger(s, "DisplayDurationSec", DisplayDurationSec);
    ini.WriteInteger(s, "DIsplayDurationCycle", DisplayDurationCycle);
    ini.WriteInteger(s, "Motion", Motion);
    ini.WriteInteger(s, "MotionSpeed", MotionSpeed);
    ini.WriteInteger(s, "MotionAreaType", MotionAreaType);
    ini.WriteBool(s, "DirFlip", DirFlip);
}

void TAnimObject::ReadProperties(const std::string& text) {
    Ini->LoadFromText(text);
    const std::string s = SectionName();
    const IniFile& ini = *Ini;
    // The field's current value serves as the default, so a partial text changes just the fields
    // it names.
    auto readInt = [&](const char* key, int32_t& field) { field = ini.ReadInteger(s, key, field); };
    auto readByte = [&](const char* key, uint8_t& field) {
        // Just the low byte is kept: 257 becomes 1 and -1 becomes 255.
        field = static_cast<uint8_t>(ini.ReadInteger(s, key, field) & 0xFF);
    };
    auto readBool = [&](const char* key, bool& field) { field = ini.ReadBool(s, key, field); };
    auto readRect = [&](const char* l, const char* t, const char* r, const char* b, Rect& rect) {
        // The sides are read into a copy and assigned together, so a read that throws leaves rect
        // whole.
        Rect next = rect;
        readInt(l, next.Left);
        readInt(t, next.Top);
        readInt(r, next.Right);
        readInt(b, next.Bottom);
        rect = next;
    };
    readInt("Width", Width);
    readInt("Height", Height);
    readBool("Scaled", Scaled);
    readRect("OrgRectleft", "OrgRecttop", "OrgRectRight", "OrgRectBottom", OrgRect);
    readRect("BoundRectleft", "BoundRecttop", "BoundRectright", "BoundRectbottom", BoundRect);
    readRect("DisplayRectleft", "DisplayRecttop", "DisplayRectRight", "DisplayRectbottom", DisplayRect);
    readInt("Speed", Speed);
    readByte("InitialPos", InitialPos);
    readByte("InitialDir", InitialDir);
    readInt("PosLeft", PosLeft);
    readInt("PosTop", PosTop);
    readByte("ObjFacing", ObjFacing);
    readInt("Opacity", Opacity);
    readInt("DisplaySec", DisplaySec);
    readByte("DisplayDurationType", DisplayDurationType);
    readInt("DisplayDurationSec", DisplayDurationSec);
    readInt("DIsplayDurationCycle", DisplayDurationCycle);
    readByte("Motion", Motion);
    readInt("MotionSpeed", MotionSpeed);
    readByte("MotionAreaType", MotionAreaType);
    readBool("DirFlip", DirFlip);
}

void TAnimObjects::Clear() {
    // Destroying an object asks its Thread to terminate, so a worker that is still set must
    // outlive this call.
    Items.clear();
    Count = 0;
}

void TAnimObjects::Add(std::unique_ptr<TAnimObject> object) {
    Items.push_back(std::move(object));
    // Count mirrors Items.size(); code that changes Items directly must update it as well.
    Count = static_cast<int32_t>(Items.size());
}

}  // namespace calmora
