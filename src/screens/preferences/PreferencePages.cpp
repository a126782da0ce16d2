/*
 * Defines the preference tree as a flat list of nodes, the page each node opens, the section key a
 * user-field page derives from its page name, and the registration of the page classes under their
 * class names. A node with an empty pageName is a heading only: the roots and several children,
 * such as Mount Entry, open no page. Each node's parentText is the text of a root listed before
 * it.
 */
#include "screens/preferences/PreferencePages.h"

#include "common/FrameClassRegistry.h"
#include "screens/preferences/FrameControlBusiness.h"
#include "screens/preferences/FrameControlSessionPackage.h"
#include "screens/preferences/PreferenceGridPages.h"

namespace {

const QString UserPagePrefix = QStringLiteral("Frame_User");

} // namespace

const QList<PreferenceNode>& PreferenceNodes() {
    static const QString userDefined = QStringLiteral("User Defined");
    static const QString control = QStringLiteral("Control");
    // Built once on the first call and returned by reference afterwards; the order here is the
    // order the list gives its nodes.
    static const QList<PreferenceNode> nodes{
        {QString(), QStringLiteral("Appearance"), QString()},
        {QString(), userDefined, QString()},
        {userDefined, QStringLiteral("Business"), QStringLiteral("Frame_UserBusiness")},
        {userDefined, QStringLiteral("Member"), QStringLiteral("Frame_UserCustomer")},
        {userDefined, QStringLiteral("Member Name"), MemberNamePage},
        {userDefined, QStringLiteral("Member Register"),
         QStringLiteral("Frame_UserCustomerRegister")},
        {userDefined, QStringLiteral("Member Bid"), QStringLiteral("Frame_UserCustomerBid")},
        {userDefined, QStringLiteral("Mount Entry"), QString()},
        {userDefined, QStringLiteral("Mount Score"), QString()},
        {userDefined, QStringLiteral("Vendor"), QStringLiteral("Frame_UserVendor")},
        {userDefined, QStringLiteral("Vendor Expense"), QStringLiteral("Frame_UserVendorExpense")},
        {userDefined, QStringLiteral("Vendor Item"), QStringLiteral("Frame_UserVendorItem")},
        {QString(), control, QString()},
        {control, QStringLiteral("Business"), BusinessPage},
        {control, QStringLiteral("Competition Category"), QString()},
        {control, QStringLiteral("Competition Division"), QString()},
        {control, QStringLiteral("Competition Species"), QString()},
        {control, QStringLiteral("Session"), SessionPage},
        {control, QStringLiteral("Session Package"), SessionPackagePage},
    };
    return nodes;
}

bool IsUserFieldPage(const QString& pageName) {
    // "Frame_Control…" pages fail this test, so only the eight user-field pages count.
    return pageName.startsWith(UserPagePrefix);
}

QString PreferenceSectionKey(const QString& pageName) {
    // Drops the six characters of "Frame_": "Frame_UserVendorItem" gives "UserVendorItem"; any
    // other page gives an empty string.
    return IsUserFieldPage(pageName) ? pageName.mid(QStringLiteral("Frame_").size()) : QString();
}

void RegisterPreferencePageClasses() {
    using FrameClassRegistry::RegisterClass;
    // Each class name is "T" plus the page name a tree node uses, so a node's pageName with "T" in
    // front names a registered class.
    RegisterClass<TFrame_UserBusiness>(QStringLiteral("TFrame_UserBusiness"));
    RegisterClass<TFrame_UserCustomer>(QStringLiteral("TFrame_UserCustomer"));
    RegisterClass<TFrame_UserCustomerName>(QStringLiteral("TFrame_UserCustomerName"));
    RegisterClass<TFrame_UserCustomerRegister>(QStringLiteral("TFrame_UserCustomerRegister"));
    RegisterClass<TFrame_UserCustomerBid>(QStringLiteral("TFrame_UserCustomerBid"));
    RegisterClass<TFrame_UserVendor>(QStringLiteral("TFrame_UserVendor"));
    RegisterClass<TFrame_UserVendorExpense>(QStringLiteral("TFrame_UserVendorExpense"));
    RegisterClass<TFrame_UserVendorItem>(QStringLiteral("TFrame_UserVendorItem"));
    RegisterClass<TFrame_ControlBusiness>(QStringLiteral("TFrame_ControlBusiness"));
    RegisterClass<TFrame_ControlSession>(QStringLiteral("TFrame_ControlSession"));
    RegisterClass<TFrame_ControlSessionPackage>(QStringLiteral("TFrame_ControlSessionPackage"));
}
