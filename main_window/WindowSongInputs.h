#pragma once

#include "transfer/SongTransferStep.h"

class TFrm_Converter;

// The song transfer step's view of the main window: its boxes and the current song row.
class WindowSongInputs final : public SongTransferInputs
{
public:
    explicit WindowSongInputs(const TFrm_Converter &window) : m_window(window) {}

    QString originFolder() const override;
    QString destinationFolder() const override;
    bool genreSubfolders() const override;
    bool keepOriginals() const override;
    QString deviceCode() const override;
    QString title() const override;
    QString performer() const override;
    QString extension() const override;
    QString genreName() const override;

private:
    const TFrm_Converter &m_window;
};
