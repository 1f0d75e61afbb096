// The text engine's C++ classes over its suites (HostSDK/ATESuites.h): a text frame, its lines, the glyph runs
// of a line in visual order, the character range of a run, character features and application paints.
// Each object holds one reference to the engine's object: copies share that object (a copied ICharFeatures is
// the same features, not a snapshot; use Clone for one) and the destructor gives the reference back without
// throwing. A default-made object holds nothing.
// Every call the engine refuses, a call on an object that holds nothing, and a missing suite throw
// ATE::Exception with the engine's code.
#pragma once

#include "HostSDK/ATESuites.h"

#include <exception>
#include <string>
#include <utility>

namespace ATE {

class Exception : public std::exception {
public:
    explicit Exception(ASErr code) : mCode(code), mText("text engine error " + std::to_string(code)) {}
    ASErr getCode() const { return mCode; }
    char const* what() const noexcept override { return mText.c_str(); }

    static void check(ASErr code)
    {
        if (code != kNoErr) throw Exception(code);
    }

private:
    ASErr mCode;
    std::string mText;
};

// The process-wide pointer of each suite.
template <typename Suite>
Suite const* suitePointer();
template <>
inline ATEApplicationPaintSuite const* suitePointer<ATEApplicationPaintSuite>() { return sApplicationPaint; }
template <>
inline ATECharFeaturesSuite const* suitePointer<ATECharFeaturesSuite>() { return sCharFeatures; }
template <>
inline ATETextRangeSuite const* suitePointer<ATETextRangeSuite>() { return sTextRange; }
template <>
inline ATEGlyphRunSuite const* suitePointer<ATEGlyphRunSuite>() { return sGlyphRun; }
template <>
inline ATEGlyphRunsIteratorSuite const* suitePointer<ATEGlyphRunsIteratorSuite>() { return sGlyphRunsIterator; }
template <>
inline ATETextLineSuite const* suitePointer<ATETextLineSuite>() { return sTextLine; }
template <>
inline ATETextLinesIteratorSuite const* suitePointer<ATETextLinesIteratorSuite>() { return sTextLinesIterator; }
template <>
inline ATETextFrameSuite const* suitePointer<ATETextFrameSuite>() { return sTextFrame; }

// One counted reference of type Ref, counted by Suite.
template <typename Ref, typename Suite>
class Reference {
public:
    Reference() = default;
    // Takes over a reference the engine handed out.
    explicit Reference(Ref adopted) : mRef(adopted) {}
    Reference(Reference const& other) : mRef(other.mRef)
    {
        if (mRef != nullptr) Exception::check(suite().AddRef(mRef));
    }
    Reference(Reference&& other) noexcept : mRef(std::exchange(other.mRef, nullptr)) {}
    Reference& operator=(Reference other) noexcept
    {
        std::swap(mRef, other.mRef);
        return *this;
    }
    ~Reference()
    {
        if (mRef != nullptr && suitePointer<Suite>() != nullptr) suitePointer<Suite>()->Release(mRef);
    }

    Ref GetRef() const { return mRef; }
    bool IsNull() const { return mRef == nullptr; }

protected:
    static Suite const& suite()
    {
        Suite const* pointer = suitePointer<Suite>();
        if (pointer == nullptr) throw Exception(kSuiteNotFoundErr);
        return *pointer;
    }
    // The reference for a call; throws for an object that holds nothing.
    Ref ref() const
    {
        if (mRef == nullptr) throw Exception(kBadParameterErr);
        return mRef;
    }

private:
    Ref mRef = nullptr;
};

// A colour as the text engine keeps it; converted from and to the host's colours by the AIATE Paint suite.
class IApplicationPaint : public Reference<ATEApplicationPaintRef, ATEApplicationPaintSuite> {
public:
    using Reference::Reference;
};

class ICharFeatures : public Reference<ATECharFeaturesRef, ATECharFeaturesSuite> {
public:
    using Reference::Reference;

    // New features with nothing assigned.
    static ICharFeatures New()
    {
        ATECharFeaturesRef features = nullptr;
        Exception::check(suite().Initialize(&features));
        return ICharFeatures(features);
    }
    // Independent features with the same assignments.
    ICharFeatures Clone() const
    {
        ATECharFeaturesRef copy = nullptr;
        Exception::check(suite().Clone(ref(), &copy));
        return ICharFeatures(copy);
    }

    // Each getter answers the value and, through `isAssigned` when given, whether the feature is assigned
    // (an unassigned flag reads false, an unassigned colour as a paint that holds nothing).
    bool GetFill(bool* isAssigned = nullptr) const { return getFlag(suite().GetFill, isAssigned); }
    void SetFill(bool on) { Exception::check(suite().SetFill(ref(), on)); }
    bool GetStroke(bool* isAssigned = nullptr) const { return getFlag(suite().GetStroke, isAssigned); }
    void SetStroke(bool on) { Exception::check(suite().SetStroke(ref(), on)); }
    IApplicationPaint GetFillColor(bool* isAssigned = nullptr) const { return getPaint(suite().GetFillColor, isAssigned); }
    void SetFillColor(IApplicationPaint const& paint) { Exception::check(suite().SetFillColor(ref(), paint.GetRef())); }
    IApplicationPaint GetStrokeColor(bool* isAssigned = nullptr) const
    {
        return getPaint(suite().GetStrokeColor, isAssigned);
    }
    void SetStrokeColor(IApplicationPaint const& paint)
    {
        Exception::check(suite().SetStrokeColor(ref(), paint.GetRef()));
    }
    bool GetFillOverPrint(bool* isAssigned = nullptr) const { return getFlag(suite().GetFillOverPrint, isAssigned); }
    void SetFillOverPrint(bool overprint) { Exception::check(suite().SetFillOverPrint(ref(), overprint)); }
    bool GetStrokeOverPrint(bool* isAssigned = nullptr) const
    {
        return getFlag(suite().GetStrokeOverPrint, isAssigned);
    }
    void SetStrokeOverPrint(bool overprint) { Exception::check(suite().SetStrokeOverPrint(ref(), overprint)); }
    // The stroke width in points.
    double GetLineWidth(bool* isAssigned = nullptr) const
    {
        ASBoolean assigned = false;
        AIReal width = 0;
        Exception::check(suite().GetLineWidth(ref(), &assigned, &width));
        if (isAssigned != nullptr) *isAssigned = assigned;
        return width;
    }
    void SetLineWidth(double width) { Exception::check(suite().SetLineWidth(ref(), width)); }

private:
    bool getFlag(ASErr (*get)(ATECharFeaturesRef, ASBoolean*, ASBoolean*), bool* isAssigned) const
    {
        ASBoolean assigned = false;
        ASBoolean value = false;
        Exception::check(get(ref(), &assigned, &value));
        if (isAssigned != nullptr) *isAssigned = assigned;
        return assigned && value;
    }
    IApplicationPaint getPaint(ASErr (*get)(ATECharFeaturesRef, ASBoolean*, ATEApplicationPaintRef*),
                               bool* isAssigned) const
    {
        ASBoolean assigned = false;
        ATEApplicationPaintRef paint = nullptr;
        Exception::check(get(ref(), &assigned, &paint));
        if (isAssigned != nullptr) *isAssigned = assigned;
        return IApplicationPaint(paint);
    }
};

// A range of characters of one story: [GetStart(), GetEnd()).
class ITextRange : public Reference<ATETextRangeRef, ATETextRangeSuite> {
public:
    using Reference::Reference;

    int GetStart() const
    {
        ASInt32 start = 0;
        Exception::check(suite().GetStart(ref(), &start));
        return start;
    }
    int GetEnd() const
    {
        ASInt32 end = 0;
        Exception::check(suite().GetEnd(ref(), &end));
        return end;
    }
    // The range's characters get exactly these local features: what `features` does not assign is no
    // longer assigned.
    void SetLocalCharFeatures(ICharFeatures const& features) const
    {
        Exception::check(suite().SetLocalCharFeatures(ref(), features.GetRef()));
    }
    // The features `features` assigns replace those of the range's characters; the others stay.
    void ReplaceOrAddLocalCharFeatures(ICharFeatures const& features) const
    {
        Exception::check(suite().ReplaceOrAddLocalCharFeatures(ref(), features.GetRef()));
    }
};

// Characters of one line that share their features.
class IGlyphRun : public Reference<ATEGlyphRunRef, ATEGlyphRunSuite> {
public:
    using Reference::Reference;

    // A copy of the run's features: changing it changes the text only when it is set on a range.
    ICharFeatures GetCharFeatures() const
    {
        ATECharFeaturesRef features = nullptr;
        Exception::check(suite().GetCharFeatures(ref(), &features));
        return ICharFeatures(features);
    }
    ITextRange GetCharacterRange() const
    {
        ATETextRangeRef range = nullptr;
        Exception::check(suite().GetCharacterRange(ref(), &range));
        return ITextRange(range);
    }
};

// An iterator of Suite over items of type ItemType.
template <typename Ref, typename Suite, typename ItemType, typename ItemRef>
class Iterator : public Reference<Ref, Suite> {
public:
    using Reference<Ref, Suite>::Reference;

    bool IsNotDone() const
    {
        ASBoolean notDone = false;
        Exception::check(this->suite().IsNotDone(this->ref(), &notDone));
        return notDone;
    }
    bool IsDone() const { return !IsNotDone(); }
    void Next() { Exception::check(this->suite().Next(this->ref())); }
    // The current item; only while IsNotDone().
    ItemType Item() const
    {
        ItemRef item = nullptr;
        Exception::check(this->suite().Item(this->ref(), &item));
        return ItemType(item);
    }
};

class IGlyphRunsIterator : public Iterator<ATEGlyphRunsIteratorRef, ATEGlyphRunsIteratorSuite, IGlyphRun, ATEGlyphRunRef> {
public:
    using Iterator::Iterator;
};

class ITextLine : public Reference<ATETextLineRef, ATETextLineSuite> {
public:
    using Reference::Reference;

    // The line's glyph runs from left to right.
    IGlyphRunsIterator GetVisualGlyphRunsIterator() const
    {
        ATEGlyphRunsIteratorRef runs = nullptr;
        Exception::check(suite().GetVisualGlyphRunsIterator(ref(), &runs));
        return IGlyphRunsIterator(runs);
    }
};

class ITextLinesIterator : public Iterator<ATETextLinesIteratorRef, ATETextLinesIteratorSuite, ITextLine, ATETextLineRef> {
public:
    using Iterator::Iterator;
};

class ITextFrame : public Reference<ATETextFrameRef, ATETextFrameSuite> {
public:
    using Reference::Reference;

    ITextLinesIterator GetTextLinesIterator() const
    {
        ATETextLinesIteratorRef lines = nullptr;
        Exception::check(suite().GetTextLinesIterator(ref(), &lines));
        return ITextLinesIterator(lines);
    }
};

} // namespace ATE
