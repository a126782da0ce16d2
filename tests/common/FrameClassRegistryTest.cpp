// Frames created from their registered class name, owned by the parent given.
#include "common/FrameClassRegistry.h"

#include <QFrame>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The two classes differ only in the object name they set, so a test can tell which class the
// registry built.
class TFrame_RegistryProbe : public QFrame {
public:
    explicit TFrame_RegistryProbe(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("made by the probe class"));
    }
};

class TFrame_RegistryOther : public QFrame {
public:
    explicit TFrame_RegistryOther(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("made by the other class"));
    }
};

} // namespace

// Registrations are global and outlive a test, so each test registers under a name of its own.
TEST(FrameClassRegistry, CreatesTheRegisteredClassOwnedByTheParent) {
    FrameClassRegistry::RegisterClass<TFrame_RegistryProbe>(QStringLiteral("TFrame_RegistryProbe"));
    ASSERT_TRUE(FrameClassRegistry::IsRegistered(QStringLiteral("TFrame_RegistryProbe")));
    EXPECT_TRUE(FrameClassRegistry::RegisteredClassNames().contains("TFrame_RegistryProbe"));

    // QPointer turns null once the frame is deleted, so destroying the owner must take the frame
    // with it.
    QPointer<QWidget> frame;
    {
        QWidget owner;
        frame = FrameClassRegistry::CreateFrame(QStringLiteral("TFrame_RegistryProbe"), &owner);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->objectName(), "made by the probe class");
        EXPECT_EQ(frame->parentWidget(), &owner);
    }
    EXPECT_TRUE(frame.isNull()) << "the frame goes with its owner";
}

// The second registration under one name replaces the first, and lookups are case-sensitive.
TEST(FrameClassRegistry, NamesAreExactAndARegistrationAgainReplacesTheClass) {
    FrameClassRegistry::RegisterClass<TFrame_RegistryProbe>(QStringLiteral("TFrame_Replaced"));
    FrameClassRegistry::RegisterClass<TFrame_RegistryOther>(QStringLiteral("TFrame_Replaced"));
    QWidget owner;
    EXPECT_EQ(
        FrameClassRegistry::CreateFrame(QStringLiteral("TFrame_Replaced"), &owner)->objectName(),
        "made by the other class");
    EXPECT_FALSE(FrameClassRegistry::IsRegistered(QStringLiteral("tframe_replaced")));
}

TEST(FrameClassRegistry, AnUnknownNameIsAClearErrorAndCreatesNothing) {
    QWidget owner;
    try {
        FrameClassRegistry::CreateFrame(QStringLiteral("TFrame_NeverRegistered"), &owner);
        FAIL() << "no error";
    } catch (const FrameClassRegistry::FrameClassNotFound& error) {
        EXPECT_EQ(error.message(), "Class TFrame_NeverRegistered not found");
        // className reports the exception's class, not the frame class that was looked up.
        EXPECT_EQ(error.className(), "FrameClassNotFound");
    }
    // The owner has no child afterwards, so a failed lookup leaves nothing half-built.
    EXPECT_TRUE(owner.children().isEmpty());
}
