// The option table against everything that names options: the parser takes each of them and
// nothing else, each subcommand's help names its options, the bash completion offers exactly
// them, and the manual page lists every subcommand.
#include "option_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <set>

#include "cli_options.h"
#include "help_text.h"

using namespace orv::cli;

namespace {

// A file that cannot be opened records a failure but does not stop the test: readAll() on the
// unopened QFile gives nothing, so the caller goes on with an empty string and its own checks then
// fail too.
QString sourceText(const char* relative) {
    QFile f(QString(ORVANTA_SOURCE_DIR) + "/" + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative;
    return QString::fromUtf8(f.readAll());
}

// Splits at the first space: "unit backup" gives {"unit", "backup"}. The name must hold a space,
// since without one find() returns npos, npos + 1 wraps to 0, and both words would be the whole
// name.
QStringList words(const std::string& subcommand) {
    const auto space = subcommand.find(' ');
    return {QString::fromStdString(subcommand.substr(0, space)),
            QString::fromStdString(subcommand.substr(space + 1))};
}

// The least a subcommand's command line needs besides its options, so that an option is parsed.
std::vector<std::string> argsWith(const SubcommandSpec& s, const OptionSpec& o) {
    const QStringList w = words(s.name);
    std::vector<std::string> args{w[0].toStdString(), w[1].toStdString(), o.name};
    // The table's own sample follows an option that takes a value, so the parser meets a value it
    // should accept.
    if (o.value != OptionValue::None) args.push_back(o.sample);
    return args;
}

}  // namespace

TEST(OptionTable, TheParserTakesEveryOptionOfTheTableAndNoOther) {
    std::set<std::string> everyName;
    // The union over all subcommands: the second half of the loop below draws from it the options
    // that a given subcommand lacks.
    for (const SubcommandSpec& s : subcommandTable())
        for (const OptionSpec& o : s.options) everyName.insert(o.name);
    for (const SubcommandSpec& s : subcommandTable()) {
        for (const OptionSpec& o : s.options) {
            // The line names no file or connection, so it may still be refused for another reason.
            // That is why r.ok is not checked here, only that the error is not about this option.
            const ParseResult r = parseArguments(argsWith(s, o));
            EXPECT_EQ(r.error.find("unknown option"), std::string::npos)
                << s.name << " " << o.name << ": " << r.error;
            // A refused value would be named first ("--range: ...", "--id needs a value").
            EXPECT_NE(r.error.rfind(o.name, 0), 0u) << s.name << " " << o.name << ": " << r.error;
        }
        // What another subcommand takes, this one refuses unless its table has it.
        for (const std::string& name : everyName) {
            if (takesOption(s.name, name)) continue;
            // The trailing "x" stands where a value would be, so an option that takes one cannot
            // be refused for lacking it.
            const QStringList w = words(s.name);
            const ParseResult r =
                parseArguments({w[0].toStdString(), w[1].toStdString(), name, "x"});
            EXPECT_FALSE(r.ok) << s.name << " " << name;
            // A fleet refuses a password with where its passwords come from instead.
            const bool password = name == "--password" || name == "--password-stdin";
            const std::string refusal = s.fleet() && password
                                            ? name + ": a fleet takes its passwords from"
                                            : "unknown option " + name;
            // rfind(text, 0) looks at position 0 only, so it is a prefix test: 0 if the error
            // begins with the refusal, npos otherwise.
            EXPECT_EQ(r.error.rfind(refusal, 0), 0u) << s.name << " " << name << ": " << r.error;
        }
    }
}

TEST(OptionTable, EachSubcommandsHelpNamesItsOptions) {
    for (const SubcommandSpec& s : subcommandTable()) {
        const QString help = QString::fromStdString(helpText(s.name));
        for (const OptionSpec& o : s.options) {
            // The name must stand as a whole word. The characters allowed after it do not include
            // a hyphen, so a help text with only "--password-stdin" does not count as naming
            // "--password".
            const QRegularExpression named(QString("(^|[\\s\\[(,|])%1(?=[\\s\\]=,)|]|$)")
                                               .arg(QRegularExpression::escape(o.name)),
                                           QRegularExpression::MultilineOption);
            EXPECT_TRUE(named.match(help).hasMatch()) << s.name << " " << o.name;
        }
    }
}

TEST(OptionTable, TheCompletionOffersExactlyTheTablesOptions) {
    const QString script = sourceText("packaging/orvanta-cli.bash-completion");
    QMap<QString, QSet<QString>> offered;
    // Takes lines of the form: unit/backup) opts="--a --b" ;; with the two words and the option
    // list as captures. An entry laid out in another way is not seen and counts as not offered, so
    // the script must keep this form.
    const QRegularExpression line(R"re(^\s*(\w+)/([\w-]+)\) opts="([^"]*)" ;;$)re",
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(script); it.hasNext();) {
        const auto m = it.next();
        const QStringList opts = m.captured(3).split(' ', Qt::SkipEmptyParts);
        offered[m.captured(1) + " " + m.captured(2)] = QSet<QString>(opts.begin(), opts.end());
    }
    // The options that take a value: their value is completed, not another option.
    const QString prevCases = script.section("case $prev in", 1).section("esac", 0, 0);
    for (const SubcommandSpec& s : subcommandTable()) {
        const QString name = QString::fromStdString(s.name);
        QSet<QString> expected;
        for (const OptionSpec& o : s.options) expected.insert(o.name);
        // value() gives an empty set for a subcommand the script lacks. Comparing sets ignores the
        // order of the options and reports missing ones as well as surplus ones.
        EXPECT_EQ(offered.value(name), expected) << s.name;
        for (const OptionSpec& o : s.options) {
            // In a case pattern an option is followed by "|" or ")", which again keeps a longer
            // name from matching a shorter one. The check works both ways: an option without a
            // value must be absent, or the word after it would be completed as its value.
            const QRegularExpression inPrev(
                QString("(^|[\\s|])%1[|)]").arg(QRegularExpression::escape(o.name)),
                QRegularExpression::MultilineOption);
            EXPECT_EQ(inPrev.match(prevCases).hasMatch(), o.value != OptionValue::None)
                << s.name << " " << o.name;
        }
    }
    // The loop looks up only names from the table; the count catches an entry in the script for a
    // subcommand the table does not have.
    EXPECT_EQ(offered.size(), qsizetype(subcommandTable().size()));
}

TEST(OptionTable, TheManualListsEverySubcommand) {
    QString page = sourceText("packaging/man/orvanta-cli.1");
    // The page's source writes a hyphen as "\-"; the names in the table have a plain one.
    page.replace("\\-", "-");
    for (const QString group : {"unit", "fleet", "preset"}) {
        // Expects the synopsis on two adjacent lines, ".B orvanta-cli unit" and then ".RB {...}",
        // with the subcommands between the braces separated by "|". Spaces around a name are
        // trimmed below.
        const QRegularExpression synopsis(
            QString(R"(^\.B orvanta-cli %1\n\.RB \{([^}]*)\})").arg(group),
            QRegularExpression::MultilineOption);
        const auto m = synopsis.match(page);
        ASSERT_TRUE(m.hasMatch()) << group.toStdString();
        QSet<QString> listed;
        for (const QString& w : m.captured(1).split('|')) listed.insert(w.trimmed());
        QSet<QString> expected;
        for (const SubcommandSpec& s : subcommandTable()) {
            const QStringList w = words(s.name);
            if (w[0] == group) {
                expected.insert(w[1]);
                // The space before the closing quote is part of the text sought, so an entry for a
                // longer word that begins the same way does not match.
                EXPECT_TRUE(page.contains(".BI \"" + w[0] + " " + w[1] + " \""))
                    << s.name << " has no entry under COMMANDS";
            }
        }
        EXPECT_EQ(listed, expected) << group.toStdString();
    }
}
