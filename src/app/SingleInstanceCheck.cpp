/*
 * Turns the instance guard's claim into a start decision. The first instance goes on, and a later
 * start ends with code 0. A failed claim ends with code 1 after it is reported on standard error
 * and in an error box. The messages name the product title and, where given, the guard's error
 * string.
 */
#include "app/SingleInstanceCheck.h"

#include "platform/dialogs/MessageDialogs.h"
#include "platform/singleinstance/InstanceGuard.h"
#include "program/ProductConstants.h"

#include <cstdio>

namespace {

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

std::optional<int> EndUnlessFirstInstance(pavilo::singleinstance::InstanceGuard& guard) {
    using Outcome = pavilo::singleinstance::InstanceGuard::Outcome;
    switch (guard.Claim()) {
    case Outcome::First:
        // The first instance still runs when it cannot listen; the message says only that a later
        // start cannot bring it to the front.
        if (!guard.listening())
            say(QStringLiteral("%1 cannot be brought to the front by a later start (%2).")
                    .arg(ProductTitle, guard.errorString()));
        return std::nullopt;
    case Outcome::OtherRaised:
        say(QStringLiteral("%1 is already running for this user; its window was brought to the "
                           "front.")
                .arg(ProductTitle));
        return 0;
    case Outcome::OtherUnreached:
        say(QStringLiteral("%1 is already running for this user; its window could not be "
                           "brought to the front.")
                .arg(ProductTitle));
        return 0;
    case Outcome::Failed:
        break;
    }
    const QString text =
        QStringLiteral("%1 could not make sure that it runs only once for this user: %2.\n\n"
                       "It does not start, so that two runs never write the same files.")
            .arg(ProductTitle, guard.errorString());
    // On standard error the text stays on one line, with the blank line between its two sentences
    // turned into a space.
    say(QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")));
    pavilo::dialogs::error(text);
    return 1;
}
