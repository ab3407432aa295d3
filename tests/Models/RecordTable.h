#pragma once

// A table-driven check of one record's JSON coding. Each family of records
// lists, per record, one full JSON object and the paths of its required and
// optional keys (nested ones such as "devices[0].isActive" included); the
// checks in RecordTable.cpp then remove, null and mistype every one of them.

#include "Models/Json.h"

#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qm::test {

// Decodes a JSON value as the record and encodes it again, each with its own
// date coding.
using Recoder = std::function<QJsonValue(const QJsonValue &, DateCoding decodeWith, DateCoding encodeWith)>;

template <typename R>
Recoder recoderFor()
{
    return [](const QJsonValue &value, DateCoding decodeWith, DateCoding encodeWith) {
        return encodeJson(decodeJson<R>(value, decodeWith), encodeWith);
    };
}

struct RecordCase
{
    std::string name;
    Recoder recode;
    // Every key the record lists, with whole-second dates in the backend's text.
    std::string fullJson;
    std::vector<std::string> requiredPaths;
    std::vector<std::string> optionalPaths;
};

class RecordCodec : public ::testing::TestWithParam<RecordCase>
{
};

// Names the case in gtest's output instead of dumping its bytes.
void PrintTo(const RecordCase &recordCase, std::ostream *os);

std::string recordCaseName(const ::testing::TestParamInfo<RecordCase> &info);

QJsonObject jsonObject(const std::string &json);

enum class Change { Remove, SetNull, SetWrongType };
// `root` with the value at `path` removed, set to null, or replaced by a value
// of another JSON type.
QJsonValue changedAt(const QJsonValue &root, const QString &path, Change change);

} // namespace qm::test

// Instantiates the checks for one family's table; used where qm::test is in
// scope (the fixture's name must stand alone).
#define QM_RECORD_TABLE(family, ...)                                                                                   \
    INSTANTIATE_TEST_SUITE_P(family, RecordCodec,                                                                      \
                             ::testing::ValuesIn(std::vector<::qm::test::RecordCase>{__VA_ARGS__}),                    \
                             ::qm::test::recordCaseName)
