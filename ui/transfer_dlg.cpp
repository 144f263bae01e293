#include "ui/transfer_dlg.h"

#include <array>
#include <cctype>

#include "platform/display_text.h"
#include "platform/fs/file_read.h"
#include "store/project_transaction.h"
#include "store/string_tables.h"
#include "store/table_file.h"
#include "transfer/transfer.h"
#include "ui/about_dlg.h"
#include "ui/source_selection.h"
#include "ui/transfer_state.h"

using namespace store;

namespace ui {

namespace {

// Opens a side's project for reading its list: the shared lock, after completing any copy into it
// that was interrupted. False, after telling the user, when another copy holds it or the
// completion failed.
bool OpenForListing(CWnd& owner, ProjectLock& lock, const CString& defaultFile)
{
    std::string why;
    const ProjectAccess access = lock.Open(TablesFolderOf(defaultFile), platform::fs::LockMode::Shared, &why);
    if (access == ProjectAccess::Ready)
        return true;
    CString format;
    format.LoadString(access == ProjectAccess::Busy ? IDS_PROJECT_BUSY : IDS_RECOVERY_FAILED);
    CString text;
    // The busy message names the folder as a person writes it; the other keeps its form.
    const std::string folder =
        access == ProjectAccess::Busy ? TablesFolderShown(defaultFile) : TablesFolderOf(defaultFile);
    text.Format(format.GetString(), platform::EscapeControls(folder).c_str(), platform::EscapeControls(why).c_str());
    CString caption;
    caption.LoadString(IDS_APP_CAPTION);
    owner.MessageBox(text.GetString(), caption.GetString(), MB_OK | MB_ICONERROR);
    return false;
}

// Tells the user that a side's "Default.shl" does not fit in memory, so its list stays empty (a file
// that cannot be read for another reason lists nothing, as the store's reads give nothing).
void ReportListTooLarge(CWnd& owner, const CString& defaultFile)
{
    CString format;
    format.LoadString(IDS_LIST_NO_MEMORY);
    CString text;
    text.Format(format.GetString(), platform::EscapeControls(defaultFile.str()).c_str(),
                platform::fs::SizeTextOf(defaultFile.str()).c_str());
    CString caption;
    caption.LoadString(IDS_APP_CAPTION);
    owner.MessageBox(text.GetString(), caption.GetString(), MB_OK | MB_ICONERROR);
}

HICON LoadMainIcon()
{
    const CWinApp* app = AfxGetApp();
    return app ? app->LoadIcon(IDR_MAINFRAME) : LoadIconResource(IDR_MAINFRAME);
}

}  // namespace

std::string TablesFolderShown(const CString& defaultFile)
{
    std::string folder = TablesFolderOf(defaultFile);
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    return folder;
}

CTransferDlg::CTransferDlg(CWnd* pParent)
    : CDialog(IDD_TRANSFER_DIALOG, pParent), m_nOverwrite(0), m_nAllLanguages(BST_UNCHECKED), m_hIcon(LoadMainIcon())
{}

void CTransferDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TARGET_LANGUAGE, m_cbTargetLanguage);
    DDX_Control(pDX, IDC_SOURCE_LANGUAGE, m_cbSourceLanguage);
    DDX_Control(pDX, IDC_TARGET_STRINGS, m_lbTargetStrings);
    DDX_Control(pDX, IDC_SOURCE_STRINGS, m_lbSourceStrings);
    DDX_Text(pDX, IDC_SOURCE_DIR, m_strSourceDir);
    DDX_Text(pDX, IDC_TARGET_DIR, m_strTargetDir);
    DDX_Text(pDX, IDC_STRING_VALUE, m_strStringValue);
    DDX_Check(pDX, IDC_OVERWRITE, m_nOverwrite);
    DDX_Check(pDX, IDC_ALL_LANGUAGES, m_nAllLanguages);
}

const MessageMap* CTransferDlg::GetMessageMap() const
{
    static const std::array entries{
        SysCommandEntry(&CTransferDlg::OnSysCommand),
        PaintEntry(&CTransferDlg::OnPaint),
        QueryDragIconEntry(&CTransferDlg::OnQueryDragIcon),
        ButtonClickedEntry(IDC_SET_SOURCE_DIR, &CTransferDlg::OnSetSourceDir),
        ButtonClickedEntry(IDC_SET_TARGET_DIR, &CTransferDlg::OnSetTargetDir),
        ButtonClickedEntry(IDC_COPY, &CTransferDlg::OnCopy),
        ButtonClickedEntry(IDC_UNDO, &CTransferDlg::OnUndo),
        ListSelChangeEntry(IDC_SOURCE_STRINGS, &CTransferDlg::OnSelchangeSourceStrings),
        ListSelChangeEntry(IDC_TARGET_STRINGS, &CTransferDlg::OnSelchangeTargetStrings),
        ButtonClickedEntry(IDC_ABOUT, &CTransferDlg::OnAbout),
        ButtonClickedEntry(IDC_OVERWRITE, &CTransferDlg::OnOverwriteClicked),
        ButtonClickedEntry(IDC_ALL_LANGUAGES, &CTransferDlg::OnAllLanguagesClicked),
        ComboSelChangeEntry(IDC_SOURCE_LANGUAGE, &CTransferDlg::OnSelchangeSourceLanguage),
        ComboSelChangeEntry(IDC_TARGET_LANGUAGE, &CTransferDlg::OnSelchangeTargetLanguage),
        ContextMenuEntry(&CTransferDlg::OnContextMenu),
        CommandEntry(ID_SELECT_NEW, &CTransferDlg::OnSelectNew),
        CommandEntry(ID_SELECT_DIFFERENT, &CTransferDlg::OnSelectDifferent),
        CommandEntry(ID_SELECT_ALL, &CTransferDlg::OnSelectAll),
        CommandEntry(ID_INVERT_SELECTION, &CTransferDlg::OnInvertSelection),
    };
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

CTransferDlg::~CTransferDlg()
{
    SetOutsideLinksQuestion({});
    SetNoticeSink({});
}

bool CTransferDlg::AskOutsideLinks(const std::vector<OutsideLink>& links)
{
    std::string listed;
    for (const OutsideLink& link : links)
        listed += (listed.empty() ? "" : "\n") + platform::EscapeControls(link.link) + " -> " +
                  platform::EscapeControls(link.pointsTo) + (link.dangling ? " (nothing there)" : "");
    CString format;
    format.LoadString(IDS_OUTSIDE_LINKS);
    CString text;
    text.Format(format.GetString(), listed.c_str());
    CString caption;
    caption.LoadString(IDS_APP_CAPTION);
    return MessageBox(text.GetString(), caption.GetString(), MB_YESNO | MB_ICONWARNING) == IDYES;
}

void CTransferDlg::ShowNotice(const std::string& notice)
{
    std::string shown = platform::EscapeControls(notice);
    if (!shown.empty())
        shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
    CString format;
    format.LoadString(IDS_PROJECT_NOTICE);
    CString text;
    text.Format(format.GetString(), shown.c_str());
    CString caption;
    caption.LoadString(IDS_APP_CAPTION);
    MessageBox(text.GetString(), caption.GetString(), MB_OK | MB_ICONWARNING);
}

BOOL CTransferDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // While the dialog runs, the store asks it before a copy writes through a link out of the
    // target project, and tells it what a person is to know of a project it opens.
    SetOutsideLinksQuestion([this](const std::vector<OutsideLink>& links) { return AskOutsideLinks(links); });
    SetNoticeSink([this](const std::string& notice) { ShowNotice(notice); });
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

void CTransferDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    CDialog::OnSysCommand(nID, lParam);
}

void CTransferDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HICON CTransferDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CTransferDlg::ChooseDirectory(CString& directory, LPCTSTR title)
{
    if (std::optional<CString> chosen = BrowseForFolder(this, title, directory))
        directory = *chosen;
}

void CTransferDlg::OnSetSourceDir()
{
    ChooseDirectory(m_strSourceDir, "Select Source Project Folder");
    UpdateData(FALSE);
    FillLanguageCombo(m_cbSourceLanguage, m_strSourceDir);
    LoadSourceList();
}

void CTransferDlg::OnSetTargetDir()
{
    ChooseDirectory(m_strTargetDir, "Select Target Project Folder");
    UpdateData(FALSE);
    FillLanguageCombo(m_cbTargetLanguage, m_strTargetDir);
    LoadTargetList();
}

void CTransferDlg::FillLanguageCombo(CComboBox& combo, const CString& directory)
{
    combo.ResetContent();
    const std::vector<CString> languages = ListLanguages(directory);
    for (const CString& language : languages)
        combo.AddString(language);
    if (const int preferred = DefaultLanguageIndex(languages); preferred >= 0)
        combo.SetCurSel(preferred);
}

void CTransferDlg::ReportMissingFiles()
{
    CString text;
    CString caption;
    text.LoadString(IDS_SELECT_PROJECT_DIR);
    caption.LoadString(IDS_APP_CAPTION);
    MessageBox(text.GetString(), caption.GetString(), MB_OK);
}

void CTransferDlg::LoadSourceList()
{
    m_lbSourceStrings.ResetContent();
    g_strSourceDefaultFile = DefaultFilePath(m_strSourceDir);
    const int selected = m_cbSourceLanguage.GetCurSel();
    if (selected == CB_ERR)
        return;
    CString language;
    m_cbSourceLanguage.GetLBText(selected, language);
    g_strSourceValueFile = ValueFilePath(m_strSourceDir, language);
    ProjectLock lock;
    if (!OpenForListing(*this, lock, g_strSourceDefaultFile))
        return;
    if (!FilesPresent(g_strSourceDefaultFile, g_strSourceValueFile)) {
        ReportMissingFiles();
        return;
    }
    // Each identifier goes into the list as it is read, without a list of them made first, through
    // one CString.
    CString item;
    bool outOfMemory = false;
    ForEachListedEntry(
        g_strSourceDefaultFile,
        [&](std::string_view identifier) {
            item.SetString(identifier);
            m_lbSourceStrings.AddString(item);
        },
        nullptr, nullptr, &outOfMemory);
    if (outOfMemory)
        ReportListTooLarge(*this, g_strSourceDefaultFile);
}

void CTransferDlg::LoadTargetList()
{
    // A load that stops leaves ">>" disabled: a copy then would write into a side whose
    // string tables are absent, numbered on from a stale count.
    const bool listed = ListTargetEntries();
    if (CWnd* copy = GetDlgItem(IDC_COPY))
        copy->EnableWindow(listed ? TRUE : FALSE);
    UpdateUndoButton(listed);
}

bool CTransferDlg::ListTargetEntries()
{
    m_lbTargetStrings.ResetContent();
    g_strTargetDefaultFile = DefaultFilePath(m_strTargetDir);
    const int selected = m_cbTargetLanguage.GetCurSel();
    if (selected == CB_ERR)
        return false;
    CString language;
    m_cbTargetLanguage.GetLBText(selected, language);
    g_strTargetValueFile = ValueFilePath(m_strTargetDir, language);
    ProjectLock lock;
    if (!OpenForListing(*this, lock, g_strTargetDefaultFile))
        return false;
    if (!FilesPresent(g_strTargetDefaultFile, g_strTargetValueFile)) {
        ReportMissingFiles();
        return false;
    }
    // Read under the lock, with the versions read, so that ">>" can tell whether the target
    // changed since (an unreadable file lists nothing, as the store's reads do).
    // Each identifier goes into the list as it is read, without a list of them made first.
    int listed = 0;
    profile::FileStamp defaultStamp;
    CString item;
    bool outOfMemory = false;
    ForEachListedEntry(
        g_strTargetDefaultFile,
        [&](std::string_view identifier) {
            item.SetString(identifier);
            m_lbTargetStrings.AddString(item);
            ++listed;
        },
        nullptr, &defaultStamp, &outOfMemory);
    if (outOfMemory) {
        ReportListTooLarge(*this, g_strTargetDefaultFile);
        return false;
    }
    g_nNextEntry = listed;
    g_targetVersion = TargetVersion{defaultStamp, profile::StampOf(g_strTargetValueFile.str())};
    return true;
}

void CTransferDlg::OnSelchangeSourceLanguage()
{
    LoadSourceList();
}

void CTransferDlg::OnSelchangeTargetLanguage()
{
    LoadTargetList();
}

void CTransferDlg::OnSelchangeSourceStrings()
{
    if (m_lbSourceStrings.GetSelCount() == 1) {
        int index = 0;
        m_lbSourceStrings.GetSelItems(1, &index);
        CString identifier;
        m_lbSourceStrings.GetText(index, identifier);
        m_strStringValue = m_sourceValues.Read(g_strSourceValueFile, identifier);
    } else {
        m_strStringValue.Empty();
    }
    UpdateData(FALSE);
    m_lbTargetStrings.SetCurSel(-1);
}

void CTransferDlg::OnSelchangeTargetStrings()
{
    // The single-selection list always has its item when the user changes it; should it report
    // a change without one, the field shows nothing rather than a stale or unrelated text.
    const int index = m_lbTargetStrings.GetCurSel();
    if (index == LB_ERR) {
        m_strStringValue.Empty();
    } else {
        CString identifier;
        m_lbTargetStrings.GetText(index, identifier);
        m_strStringValue = m_targetValues.Read(g_strTargetValueFile, identifier);
    }
    UpdateData(FALSE);
    m_lbSourceStrings.SetSel(-1, FALSE);
}

void CTransferDlg::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (!pWnd || pWnd->GetSafeHwnd() != m_lbSourceStrings.GetSafeHwnd())
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_SOURCE_STRINGS_MENU))
        return;
    // New and Different compare with the target list, which only a target load that listed
    // gives (the one that enables ">>").
    const CWnd* copy = GetDlgItem(IDC_COPY);
    if (!copy || !copy->IsWindowEnabled()) {
        menu.EnableMenuItem(ID_SELECT_NEW, MF_GRAYED);
        menu.EnableMenuItem(ID_SELECT_DIFFERENT, MF_GRAYED);
    }
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CTransferDlg::SelectSources(const std::vector<bool>& selected)
{
    m_lbSourceStrings.SetSelFlags(selected);
    OnSelchangeSourceStrings();
}

void CTransferDlg::OnSelectNew()
{
    std::vector<bool> fresh = ListedInTarget(m_lbSourceStrings, m_lbTargetStrings);
    fresh.flip();
    SelectSources(fresh);
}

void CTransferDlg::OnSelectDifferent()
{
    const std::vector<bool> listed = ListedInTarget(m_lbSourceStrings, m_lbTargetStrings);
    const bool allLanguages = m_nAllLanguages == BST_CHECKED;
    if (!allLanguages) {
        // The two value files the lists were loaded with, as ">>" compares them.
        const std::vector<LanguageTables> chosen{
            {m_sourceValues.Table(g_strSourceValueFile), m_targetValues.Table(g_strTargetValueFile)}};
        SelectSources(DifferentInTarget(m_lbSourceStrings, listed, chosen, false));
        return;
    }
    // Every language both projects have; the pair shown is the one kept, the others read now.
    const transfer::TransferRequest shared = transfer::EveryLanguageRequest(m_strSourceDir, m_strTargetDir);
    std::vector<TableFile> read;
    read.reserve(2 * shared.languages.size());
    std::vector<LanguageTables> languages;
    const auto tableOf = [&](CValueCache& kept, const CString& shown, const CString& file) -> const TableFile* {
        if (file == shown)
            return kept.Table(file);
        return TableFile::Open(file, read.emplace_back()) ? &read.back() : nullptr;
    };
    for (const transfer::LanguageFiles& language : shared.languages)
        languages.push_back({tableOf(m_sourceValues, g_strSourceValueFile, language.sourceValueFile),
                             tableOf(m_targetValues, g_strTargetValueFile, language.targetValueFile)});
    SelectSources(DifferentInTarget(m_lbSourceStrings, listed, languages, true));
}

void CTransferDlg::OnSelectAll()
{
    m_lbSourceStrings.SetSel(-1, TRUE);
    OnSelchangeSourceStrings();
}

void CTransferDlg::OnInvertSelection()
{
    std::vector<bool> inverted = m_lbSourceStrings.GetSelFlags();
    inverted.flip();
    SelectSources(inverted);
}

void CTransferDlg::OnOverwriteClicked()
{
    UpdateData(TRUE);
}

void CTransferDlg::OnAllLanguagesClicked()
{
    UpdateData(TRUE);
}

void CTransferDlg::OnAbout()
{
    CAboutDlg about(this);
    about.DoModal();
}

}  // namespace ui
