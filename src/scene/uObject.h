// Animated object records and their ini form (section "Obj<n>"). A data format of its own: no
// scene holds objects yet.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace calmora {

struct Rect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const Rect&) const = default;
};

// A worker that an object may own; asked to stop when the object goes.
class ObjectThread {
public:
    virtual ~ObjectThread() = default;
    virtual void Terminate() = 0;
};

class TAnimObject {
public:
    TAnimObject();
    virtual ~TAnimObject();
    TAnimObject(const TAnimObject&) = delete;
    TAnimObject& operator=(const TAnimObject&) = delete;

    virtual void ResetSteps();
    // Empties Ini and writes every key into section "Obj<Index>".
    virtual void WriteProperties();
    // Replaces Ini by `text` and reads the keys back; a missing or malformed key keeps its field.
    virtual void ReadProperties(const std::string& text);

    int32_t GetLeft() const;
    int32_t GetTop() const;
    void StopThread();
    std::string SectionName() const { return "Obj" + std::to_string(Index); }

    double X = 0;
    double Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    ObjectThread* Thread = nullptr;  // not owned
    bool Scaled = false;
    int32_t Speed = 100;
    Rect OrgRect{};
    Rect BoundRect{0, 0, 300, 200};
    Rect DisplayRect{};
    uint8_t Motion = 0;
    int32_t StepX = 0;
    int32_t StepY = 0;
    int32_t PosTop = 0;
    int32_t PosLeft = 0;
    uint8_t ObjFacing = 0;
    int32_t DisplaySec = 0;
    uint8_t DisplayDurationType = 0;
    int32_t DisplayDurationSec = 0;
    int32_t DisplayDurationCycle = 0;
    int32_t MotionSpeed = 0;
    uint8_t MotionAreaType = 0;
    int32_t Opacity = 0;
    uint8_t InitialPos = 0;
    uint8_t InitialDir = 0;
    bool DirFlip = false;
    int32_t Index = 0;
    std::unique_ptr<IniFile> Ini;
};

class TAnimObjects {
public:
    TAnimObjects() = default;
    ~TAnimObjects() { Clear(); }
    void Clear();
    void Add(std::unique_ptr<TAnimObject> object);

    int32_t Count = 0;
    std::vector<std::unique_ptr<TAnimObject>> Items;
};

}  // namespace calmora
