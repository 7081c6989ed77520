/*
 * Answers the transfer step's questions straight from the window's boxes, check boxes and string
 * fields. Nothing is kept between calls, so an edited box shows in the next answer. The window's
 * pointers are followed without a check, so they must be set before the first call.
 */
#include "main_window/WindowSongInputs.h"

#include "main_window/TFrm_Converter.h"
#include "platform/database/TIBStringField.h"

QString WindowSongInputs::originFolder() const { return m_window.EdOrigem->text(); }
QString WindowSongInputs::destinationFolder() const { return m_window.EdDestino->text(); }
bool WindowSongInputs::genreSubfolders() const { return m_window.CbGenero->isChecked(); }
bool WindowSongInputs::keepOriginals() const { return m_window.CbConservar->isChecked(); }
QString WindowSongInputs::deviceCode() const { return m_window.Q_MusicasMUS_DISPOSITIVO->AsString(); }
QString WindowSongInputs::title() const { return m_window.Q_MusicasMUS_NOME->AsString(); }
QString WindowSongInputs::performer() const { return m_window.Q_MusicasMUS_INTERPRETE->AsString(); }
QString WindowSongInputs::extension() const { return m_window.Q_MusicasMUS_EXTENSAO->AsString(); }
QString WindowSongInputs::genreName() const { return m_window.Q_MusicasGEN_NOME->AsString(); }
