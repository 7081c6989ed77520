#include "platform/widgets/TDBGrid.h"

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent) {}
