#pragma once

#include "platform/report/DataConnection.h"
#include "platform/report/RowSource.h"

#include <memory>

namespace pavilo::data {
class DataSet;
}

namespace pavilo::report {

// Reads the rows of a dataset (a client dataset or memory table) for a data connection: its
// fields in field order, one row at a time from the first. A closed dataset, or none, has no
// rows. Exact decimals (Bcd fields) are delivered as money.
class DataSetRowSource : public RowSource {
public:
    explicit DataSetRowSource(pavilo::data::DataSet* dataSet = nullptr) : dataSet_(dataSet) {}

    pavilo::data::DataSet* dataSet() const { return dataSet_; }
    void setDataSet(pavilo::data::DataSet* dataSet) { dataSet_ = dataSet; }

    QList<Column> columns() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& column) const override;

private:
    bool open() const;

    pavilo::data::DataSet* dataSet_ = nullptr;
};

// A data connection over a dataset, re-bound with setDataSet.
class DataSetConnection : public DataConnection {
    Q_OBJECT
public:
    explicit DataSetConnection(const QString& name, QObject* parent = nullptr,
                               pavilo::data::DataSet* dataSet = nullptr);

    pavilo::data::DataSet* dataSet() const { return source_->dataSet(); }
    void setDataSet(pavilo::data::DataSet* dataSet);

private:
    std::unique_ptr<DataSetRowSource> source_;
};

} // namespace pavilo::report
