#include "platform/widgets/TDBGrid.h"

#include "platform/database/TDataSource.h"
#include "platform/database/TIBQuery.h"
#include "platform/database/TIBStringField.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/GridRowHeader.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>

namespace {

// The size the default width rule assumes for a column without a text field.
constexpr int kSizeWithoutField = 10;

} // namespace

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new DataSetModel(this)), m_rowHeader(new GridRowHeader(this))
{
    setVerticalHeader(m_rowHeader);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    // Titles start at their column's left edge, so a column half in view still shows its title.
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    applyRowHeight();

    connect(m_model, &DataSetModel::currentRowChanged, this, &TDBGrid::followQuery);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { followView(current); });
}

void TDBGrid::setDataSource(TDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_model->setDataSource(dataSource);
    if (dataSource)
        connect(dataSource, &TDataSource::dataSetChanged, this, &TDBGrid::applyWidths,
                Qt::UniqueConnection);
    applyWidths();
}

TDataSource *TDBGrid::DataSource() const
{
    return m_dataSource;
}

void TDBGrid::addColumn(const QString &fieldName, const QString &title, int width)
{
    m_columns.append({fieldName, title, width});
    applyColumns();
}

void TDBGrid::applyColumns()
{
    QList<DataSetModel::Column> columns;
    for (const StoredColumn &column : std::as_const(m_columns))
        columns.append({column.fieldName, column.title});
    m_model->setColumns(columns);
    applyWidths();
}

int TDBGrid::defaultWidth(const StoredColumn &column) const
{
    const TIBQuery *query = m_model->query();
    const TIBStringField *field = query ? query->FindField(column.fieldName) : nullptr;
    const int size = field ? field->Size() : kSizeWithoutField;
    const int digits = fontMetrics().horizontalAdvance(QLatin1Char('0')) * size + 4;
    // The title needs its own text plus what the style's header leaves on either side.
    const int margin = qMax(2, style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()));
    const int title = horizontalHeader()->fontMetrics().horizontalAdvance(column.title) + 2 * margin;
    return qMax(digits, title);
}

void TDBGrid::applyWidths()
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const StoredColumn &column = m_columns.at(i);
        setColumnWidth(i, column.width >= 0 ? column.width : defaultWidth(column));
    }
}

// Rows are one line of the grid's own font high plus 4, whatever font the grid was made with.
void TDBGrid::applyRowHeight()
{
    const int line = fontMetrics().height();
    verticalHeader()->setMinimumSectionSize(line);
    verticalHeader()->setDefaultSectionSize(line + 4);
    verticalHeader()->setFixedWidth(line + 2);
}

void TDBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyRowHeight();
        applyWidths();
    }
}

void TDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    keepTopRowWhole();
}

void TDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    keepTopRowWhole();
}

void TDBGrid::keepTopRowWhole()
{
    // At the end of its range the view lines the last row up with the bottom and cuts the top
    // row in part; the grid shows whole rows from its top, so the space left over lies below.
    if (verticalScrollMode() != ScrollPerItem)
        return;
    QHeaderView *rows = verticalHeader();
    const int before = rows->offset();
    rows->setOffsetToSectionPosition(verticalScrollBar()->value());
    if (rows->offset() != before)
        viewport()->update();
}

QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((action != MoveNext && action != MovePrevious) || !current.isValid())
        return QTableView::moveCursor(action, modifiers);
    const QHeaderView *columns = horizontalHeader();
    const int lastColumn = m_model->columnCount() - 1;
    int row = current.row();
    int column = columns->visualIndex(current.column());
    if (action == MoveNext) {
        if (column < lastColumn) {
            ++column;
        } else {
            column = 0;
            if (row == m_model->rowCount() - 1 && m_model->canFetchMore(QModelIndex()))
                m_model->fetchMore(QModelIndex());
            if (row < m_model->rowCount() - 1)
                ++row;   // on the last row, back to its first cell
        }
    } else if (column > 0) {
        --column;
    } else {
        column = lastColumn;
        if (row > 0)
            --row;       // on the first row, on to its last cell
    }
    return m_model->index(row, columns->logicalIndex(column));
}

void TDBGrid::followQuery(int row)
{
    m_queryRow = row;
    // A pick in the grid is there already, and a grid without a current row (just opened) has
    // nothing to save by waiting: both are shown at once.
    if (m_following || !currentIndex().isValid()) {
        showQueryRow();
        return;
    }
    if (m_showPosted)
        return;
    m_showPosted = true;
    QMetaObject::invokeMethod(this, &TDBGrid::showQueryRow, Qt::QueuedConnection);
}

void TDBGrid::showQueryRow()
{
    m_showPosted = false;
    m_rowHeader->setMarkedRow(m_queryRow);
    if (m_following)
        return;
    m_following = true;
    if (m_queryRow < 0) {
        selectionModel()->clearCurrentIndex();
    } else {
        const int column = qMax(0, currentIndex().column());
        const QModelIndex index = m_model->index(m_queryRow, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    m_following = false;
}

void TDBGrid::followView(const QModelIndex &current)
{
    if (m_following || !current.isValid())
        return;
    TIBQuery *query = m_model->query();
    if (!query)
        return;
    m_following = true;
    query->MoveTo(current.row());
    m_following = false;
}
