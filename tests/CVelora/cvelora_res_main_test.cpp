// The resource subsystem: mode selection, indexing XML descriptors and binary packs with their
// log lines and errors, the loader registries, loading by strID and by tag, and the stop.
#include "CVelora/cvelora.h"
#include "CVelora/cvelora_res_cres.h"
#include "CVelora/cvelora_res_loaders.h"
#include "CVelora/cvelora_res_pak.h"
#include "CVelora/cvelora_utils_cxmlvar.h"
#include "CVelora/cvelora_utils_xml.h"
#include "test_support.h"

#include <filesystem>
#include <functional>

namespace
{
// Tests of the resource subsystem. Each test writes XML descriptors or binary packs into a
// temporary DATA folder, starts the engine's subsystem, and then compares the log, the resource
// store and any raised errors with fixed texts. Test loaders add one line to g_Calls per call, so
// the call order and the exact arguments each loader got can be compared as string vectors.
// ErrorOf turns whatever a body throws into one comparable string. ResTest gives every test a
// fresh CVelora, and tests that loop over rows replace it per row so that each start sees only
// that row's files.
const std::string kSep1 = "|---------------------------------------------------|\n";

// What the test loaders saw, one line per call.
std::vector<std::string> g_Calls;

// Builds "res ID [bytes] tag d1 d2 d3". The bytes are copied by fp_iSize, so line ends and NULs
// stay as they are. For example, f.bin "abc" with tag " 3x", data1 "-7", data2 "none" and data3
// "+12" gives "res A [abc] 3 -7 0 12".
void RecordLoadRes(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                   int fp_iData1, int fp_iData2, int fp_iData3)
{
    g_Calls.push_back(std::string("res ") + fp_pszID + " [" +
                      std::string(reinterpret_cast<const char*>(fp_pData), fp_iSize) + "] " +
                      std::to_string(fp_iTag) + " " + std::to_string(fp_iData1) + " " +
                      std::to_string(fp_iData2) + " " + std::to_string(fp_iData3));
}

// A file-region loader gets a file name, an offset and a size instead of bytes, so its line is "ex
// ID file offset size tag d1 d2 d3", with the numbers in that order.
void RecordLoadResEx(const char* fp_pszFile, int fp_iOffset, int fp_iSize, const char* fp_pszID,
                     int fp_iTag, int fp_iData1, int fp_iData2, int fp_iData3)
{
    g_Calls.push_back(std::string("ex ") + fp_pszID + " " + fp_pszFile + " " +
                      std::to_string(fp_iOffset) + " " + std::to_string(fp_iSize) + " " +
                      std::to_string(fp_iTag) + " " + std::to_string(fp_iData1) + " " +
                      std::to_string(fp_iData2) + " " + std::to_string(fp_iData3));
}

// Raises a game error; the test expects it to arrive through LoadResource as "2:loader failed".
void ThrowingLoader(const uint8_t*, int, const char*, int, int, int, int)
{
    ThrowGame("loader failed");
}

// Loads every resource of tag 2 from inside a load.
void NestedLoader(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                  int fp_iData1, int fp_iData2, int fp_iData3)
{
    RecordLoadRes(fp_pData, fp_iSize, fp_pszID, fp_iTag, fp_iData1, fp_iData2, fp_iData3);
    // This runs inside the engine's LoadResources(1), so the tag-2 record B must be recorded
    // between N and C.
    GetEngine()->LoadResources(2);
}

// Loads its own record again, as a playlist that lists itself does: in-memory and file-region.
void SelfLoader(const uint8_t*, int, const char* fp_pszID, int, int, int, int)
{
    g_Calls.push_back(std::string("res ") + fp_pszID);
    // The second request for the same ID must be refused by the engine before this loader runs
    // again: the test expects exactly one g_Calls line per attempt.
    GetEngine()->LoadResource(fp_pszID);
}
void SelfLoaderEx(const char*, int, int, const char* fp_pszID, int, int, int, int)
{
    g_Calls.push_back(std::string("ex ") + fp_pszID);
    GetEngine()->LoadResource(fp_pszID);
}

// Little-endian: byte i holds bits 8i to 8i+7, so 43 gives 0x2B followed by three zero bytes. The
// cast to uint32_t lets negative counts such as -3 be written as their two's-complement bytes.
std::string Int32(int32_t fp_iValue)
{
    std::string tmp(4, '\0');
    for (int i = 0; i < 4; ++i)
        tmp[i] = static_cast<char>((static_cast<uint32_t>(fp_iValue) >> (8 * i)) & 0xFF);
    return tmp;
}

// One index entry written by hand, independent of the pack writer.
std::string Entry(const std::string& fp_strID, const std::string& fp_strType, int fp_iOffset,
                  int fp_iSize, int fp_iTag = 0, int fp_iData1 = 0, int fp_iData2 = 0,
                  int fp_iData3 = 0)
{
    // Index entry layout: ID, NUL, type ID, NUL, then six 4-byte integers for offset, size, tag,
    // data1, data2 and data3. "TEX_BG" with "TESTRES" takes 7 + 8 + 24 = 39 bytes.
    return fp_strID + '\0' + fp_strType + '\0' + Int32(fp_iOffset) + Int32(fp_iSize) +
           Int32(fp_iTag) + Int32(fp_iData1) + Int32(fp_iData2) + Int32(fp_iData3);
}

// An engine exception becomes "type:description". A thrown C string, as the XML reader throws,
// becomes "text:..." and no throw becomes "(none)".
template <typename F> std::string ErrorOf(F fp_Body)
{
    try
    {
        fp_Body();
    }
    catch (const CEHSException& e)
    {
        return std::to_string(e.m_iType) + ":" + e.m_strDesc;
    }
    catch (const char* text)
    {
        return std::string("text:") + text;
    }
    return "(none)";
}

class ResTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        g_Calls.clear();
        std::filesystem::create_directory("DATA");
        m_pVLA = new CVelora;
    }
    void TearDown() override
    {
        delete m_pVLA;
        TempDirTest::TearDown();
    }
    // Starts the subsystem and forgets the log written so far.
    void Init()
    {
        m_pVLA->InitResourcesSubsystem();
        // Later Log() calls then show only what was written after the start, without the start
        // block.
        std::filesystem::remove("gamelog.txt");
    }
    std::string Log() { return ReadFile("gamelog.txt"); }

    CVelora* m_pVLA = nullptr;
};

// Lines that close every start after the standard loaders are registered, even when no resources
// were found.
const std::string kRegisterLines =
    "\n  -=: Registering resources-loading functions for standart resource types...\n\n"
    "\n   +: Done.\n\n";
} // namespace

TEST_F(ResTest, XMLModeIndexesDescriptorsWithTheirLogLines)
{
    // Filenames are relative to DATA, and tag and data2 are read from the attributes.
    WriteFile("DATA/a.xml", "<respack><res id=\"TEX_BG\" typeid=\"TEXTURE\" filename=\"bg.png\" "
                            "tag=\"1\"/><res id=\"SND_PIECEMOVE\" typeid=\"SOUND\" "
                            "filename=\"move.wav\" tag=\"1\" data2=\"2\"/></respack>");
    WriteFile("DATA/b.xml", "<respack><x id=\"XML_SET\" typeid=\"XMLDATA\" filename=\"set/s.xml\"/>"
                            "</respack>");
    WriteFile("DATA/bg.png", "0123456789");
    WriteFile("DATA/move.wav", "RIFF");
    // Every *.xml directly in the data folder is a descriptor: XML resources live below it.
    std::filesystem::create_directory("DATA/set");
    WriteFile("DATA/set/s.xml", "<xmldata/>");
    // A pack next to descriptors is not processed in XML mode: the log counts only the two
    // descriptors as resource packs.
    WriteFile("DATA/c.pak", Int32(0));
    m_pVLA->InitResourcesSubsystem();

    EXPECT_EQ(m_pVLA->m_iResMode, RESMODE_XML);
    EXPECT_TRUE(m_pVLA->m_bResInitialised);
    EXPECT_FALSE(m_pVLA->m_bXMLEncryption);
    EXPECT_EQ(Log(), kSep1 +
                         "\n--==: Initializing Resources Subsystem...\n\n"
                         "\n   =: Resources Subsystem operates in XML mode.\n"
                         "\n   =: Processing ResPack: ./DATA/a.xml\n\n"
                         "\n   +: 2 resources found.\n\n"
                         "\n   =: Processing ResPack: ./DATA/b.xml\n\n"
                         "\n   +: 1 resources found.\n\n"
                         "\n   +: 2 resource packs found.\n\n" +
                         kRegisterLines + "   +: Done.\n\n" + kSep1 + "\n");

    TItemsManager<CVLAResource>& store = *m_pVLA->m_pResources;
    ASSERT_EQ(store.GetCount(), 3);
    // In XML mode the offset is 0 and the size is the whole file, so move.wav ("RIFF") gives 4.
    const CVLAResource* snd = store.GetItem(store.FindItem("SND_PIECEMOVE"));
    EXPECT_EQ(snd->GetTypeID(), "SOUND");
    EXPECT_EQ(snd->GetFilename(), "./DATA/move.wav");
    EXPECT_EQ(snd->GetOffset(), 0);
    EXPECT_EQ(snd->GetSize(), 4);
    EXPECT_EQ(snd->GetTag(), 1);
    EXPECT_EQ(store.GetTag(store.FindItem("SND_PIECEMOVE")), 1);
    EXPECT_EQ(snd->GetData2(), 2);
    // A record with no tag attribute gets tag 0.
    EXPECT_EQ(store.GetTag(store.FindItem("XML_SET")), 0);
}

TEST_F(ResTest, NoResourcesAtAll)
{
    m_pVLA->InitResourcesSubsystem();
    EXPECT_EQ(m_pVLA->m_iResMode, RESMODE_NONE);
    EXPECT_EQ(Log(), kSep1 +
                         "\n--==: Initializing Resources Subsystem...\n\n"
                         "\n !: No resources were found!\n" +
                         kRegisterLines + "   +: Done.\n\n" + kSep1 + "\n");
    // The standard loaders are registered even when nothing was found.
    EXPECT_EQ(m_pVLA->m_LoadResFuncs.count("XMLDATA"), 1u);

    std::filesystem::remove("gamelog.txt");
    // An unknown ID only logs a warning and raises nothing.
    m_pVLA->LoadResource("TEX_BG");
    EXPECT_EQ(Log(), "\n !: Cannot find resource with ID = TEX_BG\n");
}

TEST_F(ResTest, PAKModeWhenThereIsNoDescriptor)
{
    WriteFile("DATA/b.pak", Int32(0));
    // Only .pak files count; a .txt file in the folder neither selects PAK mode nor shows in the
    // log.
    WriteFile("DATA/notes.txt", "not a pack");
    m_pVLA->InitResourcesSubsystem();
    EXPECT_EQ(m_pVLA->m_iResMode, RESMODE_PAK);
    // PAK mode turns on XML encryption; the last test encodes its XMLDATA with XMLApplyKey for
    // that reason.
    EXPECT_TRUE(m_pVLA->m_bXMLEncryption);
    EXPECT_EQ(Log(), kSep1 +
                         "\n--==: Initializing Resources Subsystem...\n\n"
                         "\n   =: Resources Subsystem operates in PAK mode.\n"
                         "\n   =: Processing ResPack: ./DATA/b.pak\n\n"
                         "\n   +: 0 resources found.\n\n"
                         "\n   +: 1 resource packs found.\n\n" +
                         kRegisterLines + "   +: Done.\n\n" + kSep1 + "\n");
}

TEST_F(ResTest, DescriptorErrors)
{
    struct Row
    {
        const char* descriptor;
        const char* error;
    };
    // Each row pairs a descriptor text with the expected error, written as the error type, a colon
    // and the description, or "text:" for errors thrown by the XML reader.
    const Row rows[] = {
        {"<resources><res id=\"A\" typeid=\"T\" filename=\"f.bin\"/></resources>",
         "2:Wrong XML ResPack descriptor: ./DATA/a.xml"},
        {"<respack><res id=\"A\" typeid=\"T\" filename=\"none.bin\"/></respack>",
         "2:Cannot find file declared in ResPack. Filename = none.bin"},
        {"<respack><res id=\"A\" typeid=\"T\"/></respack>",
         "2:Cannot find file declared in ResPack. Filename = "},
        {"<respack><res id=\"A\" typeid=\"T\" filename=\"empty.bin\"/></respack>",
         "1:Wrong resource file - check if it exists!"},
        {"<respack><res typeid=\"T\" filename=\"f.bin\"/></respack>", "1:Invalid resource ID!"},
        {"<respack><res id=\"A\" filename=\"f.bin\"/></respack>", "1:Invalid resource type ID!"},
        {"<respack><res id=\"A\" typeid=\"T\" filename=\"f.bin\"/><res id=\"A\" typeid=\"T\" "
         "filename=\"f.bin\"/></respack>",
         "2:Dublicated resource. ID = A"},
        {"<respack><res id=\"A\" typeid=\"T\" filename=\"f.bin\"/>",
         "text:XMLERROR: root element is not closed - ./DATA/a.xml"},
        {"", "text:XMLERROR: the file is empty - ./DATA/a.xml"},
    };
    WriteFile("DATA/f.bin", "x");
    WriteFile("DATA/empty.bin", "");
    for (const Row& row : rows)
    {
        WriteFile("DATA/a.xml", row.descriptor);
        // A new engine per row, so records indexed by an earlier row cannot show up as duplicates.
        CVelora* vla = m_pVLA;
        delete vla;
        m_pVLA = new CVelora;
        EXPECT_EQ(ErrorOf([&] { m_pVLA->InitResourcesSubsystem(); }), row.error) << row.descriptor;
    }
}

TEST_F(ResTest, DuplicateAcrossDescriptorsRaises)
{
    WriteFile("DATA/bg.png", "x");
    WriteFile("DATA/a.xml", "<respack><res id=\"TEX_BG\" typeid=\"TEXTURE\" filename=\"bg.png\"/>"
                            "</respack>");
    WriteFile("DATA/b.xml", "<respack><res id=\"TEX_BG\" typeid=\"TEXTURE\" filename=\"bg.png\"/>"
                            "</respack>");
    EXPECT_EQ(ErrorOf([&] { m_pVLA->InitResourcesSubsystem(); }),
              "2:Dublicated resource. ID = TEX_BG");
}

TEST_F(ResTest, NumbersAreReadByStreamExtraction)
{
    WriteFile("DATA/f.bin", "abc");
    // Numbers are read as a stream reads them: leading spaces are skipped and trailing characters
    // are dropped (" 3x" is 3), text with no number is 0 ("none"), and a plus sign is allowed
    // ("+12").
    WriteFile("DATA/a.xml", "<respack><r id=\"A\" typeid=\"REC\" filename=\"f.bin\" tag=\" 3x\" "
                            "data1=\"-7\" data2=\"none\" data3=\"+12\"/></respack>");
    Init();
    m_pVLA->RegisterLoadRes(RecordLoadRes, "REC");
    m_pVLA->LoadResource("A");
    EXPECT_EQ(g_Calls, std::vector<std::string>{"res A [abc] 3 -7 0 12"});
}

TEST_F(ResTest, LoadingByStrIDAndByTag)
{
    WriteFile("DATA/one.bin", "one");
    // Five bytes with the CR LF, so E1's file region has size 5 at offset 0.
    WriteFile("DATA/two.bin", "two\r\n");
    WriteFile("DATA/a.xml",
              "<respack><r id=\"R1\" typeid=\"REC\" filename=\"one.bin\" tag=\"1\" data1=\"4\"/>"
              "<r id=\"R0\" typeid=\"REC\" filename=\"two.bin\"/>"
              "<r id=\"E1\" typeid=\"RECEX\" filename=\"two.bin\" tag=\"1\" data3=\"9\"/>"
              "</respack>");
    Init();
    m_pVLA->RegisterLoadRes(RecordLoadRes, "REC");
    m_pVLA->RegisterLoadResEx(RecordLoadResEx, "RECEX");

    m_pVLA->LoadResource("R0");
    m_pVLA->LoadResource("R0"); // a resource loads as often as it is asked for
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"res R0 [two\r\n] 0 0 0 0", "res R0 [two\r\n] 0 0 0 0"}));
    // A successful load by ID writes nothing to the log, so the log file is not even created.
    EXPECT_FALSE(FileExists("gamelog.txt"));

    g_Calls.clear();
    m_pVLA->LoadResources(1);
    // Records load in store order; R0 has tag 0 and is skipped.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"res R1 [one] 1 4 0 0",
                                                 "ex E1 ./DATA/two.bin 0 5 1 0 0 9"}));
    EXPECT_EQ(Log(), "\n  -=: Loading resources with Tag = 1\n\n"
                     "\n   +: 2 resources with Tag = 1 loaded.\n\n");

    g_Calls.clear();
    m_pVLA->LoadResources(0);
    // Tag 0 loads every record whatever its tag: R0, R1 and E1.
    EXPECT_EQ(g_Calls.size(), 3u);
    std::filesystem::remove("gamelog.txt");
    m_pVLA->LoadResources(5);
    // A tag that no record has still writes both log lines, with a count of 0.
    EXPECT_EQ(Log(), "\n  -=: Loading resources with Tag = 5\n\n"
                     "\n   +: 0 resources with Tag = 5 loaded.\n\n");
}

TEST_F(ResTest, UnregisteredTypeRaisesAtLoadTime)
{
    WriteFile("DATA/bg.png", "x");
    WriteFile("DATA/a.xml", "<respack><res id=\"TEX_BG\" typeid=\"FOO\" filename=\"bg.png\"/>"
                            "</respack>");
    // Indexing accepts any type ID; a missing loader shows only when the resource is loaded.
    Init(); // indexing accepts any type ID
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResource("TEX_BG"); }),
              "2:Cannot load resource: no function registered for Res_Type = FOO");
    // Type IDs compare exactly.
    m_pVLA->RegisterLoadRes(RecordLoadRes, "foo");
    // The lowercase "foo" does not match FOO, so loading everything (tag 0) still fails on TEX_BG.
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResources(0); }),
              "2:Cannot load resource: no function registered for Res_Type = FOO");
}

TEST_F(ResTest, RegistriesAreCheckedIndependently)
{
    // Registering needs no started subsystem.
    m_pVLA->RegisterLoadRes(RecordLoadRes, "REC");
    EXPECT_EQ(ErrorOf([&] { m_pVLA->RegisterLoadRes(RecordLoadRes, "REC"); }),
              "2:LoadRes function already registered for TypeID = REC");
    // The two registries are separate, so REC may hold one loader of each kind.
    m_pVLA->RegisterLoadResEx(RecordLoadResEx, "REC");
    EXPECT_EQ(ErrorOf([&] { m_pVLA->RegisterLoadResEx(RecordLoadResEx, "REC"); }),
              "2:LoadResEx function already registered for TypeID = REC");

    WriteFile("DATA/f.bin", "bytes");
    WriteFile("DATA/a.xml", "<respack><r id=\"A\" typeid=\"REC\" filename=\"f.bin\"/></respack>");
    Init();
    // After the start the standard types are taken in the in-memory registry.
    EXPECT_EQ(ErrorOf([&] { m_pVLA->RegisterLoadRes(RecordLoadRes, "XMLDATA"); }),
              "2:LoadRes function already registered for TypeID = XMLDATA");
    // A standard in-memory type may still get a file-region loader, which is never used.
    EXPECT_EQ(ErrorOf([&] { m_pVLA->RegisterLoadRes(RecordLoadRes, "TEXTURE"); }),
              "2:LoadRes function already registered for TypeID = TEXTURE");
    // The file-region registry has no TEXTURE entry, so this registration succeeds.
    EXPECT_EQ(ErrorOf([&] { m_pVLA->RegisterLoadResEx(RecordLoadResEx, "TEXTURE"); }), "(none)");
    // Both registries hold REC: the in-memory loader is used.
    m_pVLA->LoadResource("A");
    EXPECT_EQ(g_Calls, std::vector<std::string>{"res A [bytes] 0 0 0 0"});
}

TEST_F(ResTest, NotStartedAndNullRecord)
{
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResource("A"); }),
              "2:Resources subsystem was not initialized!");
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResources(0); }),
              "2:Resources subsystem was not initialized!");
    // A null record is refused with error type 1 and its own text, not the type-2 text that
    // LoadResource and LoadResources give.
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResourceRecord(nullptr); }),
              "1:Resource subsystem was not initialized!");
}

TEST_F(ResTest, StopFreesTheStoreAndTheLoadResRegistry)
{
    WriteFile("DATA/f.bin", "x");
    WriteFile("DATA/a.xml", "<respack><r id=\"A\" typeid=\"REC\" filename=\"f.bin\"/></respack>");
    Init();
    m_pVLA->RegisterLoadResEx(RecordLoadResEx, "RECEX");
    // The stop frees the store and the in-memory registry, leaves the file-region registry and
    // leaves m_bResInitialised set, as the checks below show.
    m_pVLA->DeinitResourcesSubsystem();
    EXPECT_EQ(Log(), kSep1 + "\n--==: Deinitializing Resources Subsystem...\n\n   +: Done.\n\n" +
                         kSep1 + "\n");
    EXPECT_EQ(m_pVLA->m_pResources, nullptr);
    EXPECT_TRUE(m_pVLA->m_LoadResFuncs.empty());
    EXPECT_EQ(m_pVLA->m_LoadResExFuncs.count("RECEX"), 1u);
    EXPECT_TRUE(m_pVLA->m_bResInitialised);
    // With the store gone, loading reports the subsystem as not started instead of crashing.
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResource("A"); }),
              "2:Resources subsystem was not initialized!");
}

TEST_F(ResTest, EngineTeardownStopsTheSubsystem)
{
    Init();
    delete m_pVLA;
    m_pVLA = nullptr;
    const std::string log = Log();
    EXPECT_NE(log.find("--==: Deinitializing Resources Subsystem...\n"), std::string::npos);
    // The engine destructor stops the subsystem before it writes its closing log line.
    EXPECT_LT(log.find("Deinitializing Resources"), log.find("End of log."));
}

TEST_F(ResTest, LoaderErrorsPassUnchangedAndLeaveTheRecordReusable)
{
    WriteFile("DATA/f.bin", "x");
    WriteFile("DATA/a.xml", "<respack><r id=\"A\" typeid=\"BAD\" filename=\"f.bin\"/></respack>");
    Init();
    m_pVLA->RegisterLoadRes(ThrowingLoader, "BAD");
    // The loader's own error reaches the caller as it was raised, with no wrapping.
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResource("A"); }), "2:loader failed");
    // Not "Internal error in CVLAResource::DataLoad()!": the record was unloaded on the way out.
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResource("A"); }), "2:loader failed");
}

TEST_F(ResTest, ALoaderMayLoadOtherResources)
{
    WriteFile("DATA/f.bin", "f");
    WriteFile("DATA/a.xml", "<respack><r id=\"N\" typeid=\"NEST\" filename=\"f.bin\" tag=\"1\"/>"
                            "<r id=\"B\" typeid=\"REC\" filename=\"f.bin\" tag=\"2\"/>"
                            "<r id=\"C\" typeid=\"REC\" filename=\"f.bin\" tag=\"1\"/></respack>");
    Init();
    m_pVLA->RegisterLoadRes(NestedLoader, "NEST");
    m_pVLA->RegisterLoadRes(RecordLoadRes, "REC");
    // The nested load of tag 2 runs to its end before the outer loop goes on to C.
    m_pVLA->LoadResources(1);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"res N [f] 1 0 0 0", "res B [f] 2 0 0 0",
                                                 "res C [f] 1 0 0 0"}));
}

TEST_F(ResTest, LoaderThatComesBackToItsOwnRecordIsAGameErrorNamingIt)
{
    WriteFile("DATA/f.bin", "f");
    WriteFile("DATA/a.xml", "<respack><r id=\"S\" typeid=\"SELF\" filename=\"f.bin\"/>"
                            "<r id=\"X\" typeid=\"SELFEX\" filename=\"f.bin\"/></respack>");
    Init();
    m_pVLA->RegisterLoadRes(SelfLoader, "SELF");
    m_pVLA->RegisterLoadResEx(SelfLoaderEx, "SELFEX");
    const std::string tmp_strError =
        "2:Resource names itself while loading, directly or through other resources! ID = ";
    // Each twice: the failed load leaves the record ready for the next.
    for (const char* tmp_pszID : {"S", "S", "X", "X"})
    {
        g_Calls.clear();
        EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResource(tmp_pszID); }), tmp_strError + tmp_pszID);
        ASSERT_EQ(g_Calls.size(), 1u) << tmp_pszID;
    }
}

TEST_F(ResTest, SingleEntryPackIs53Bytes)
{
    // A type without a standard loader (same length as TEXTURE), so the test can register its own.
    const std::string index = Int32(1) + Entry("TEX_BG", "TESTRES", 43, 10, 1, 2, 3, 4);
    ASSERT_EQ(index.size(), 43u);
    const std::string pack = index + "0123456789";
    ASSERT_EQ(pack.size(), 53u);
    WriteFile("DATA/a.pak", pack);
    Init();
    m_pVLA->RegisterLoadRes(RecordLoadRes, "TESTRES");
    m_pVLA->LoadResource("TEX_BG");
    EXPECT_EQ(g_Calls, std::vector<std::string>{"res TEX_BG [0123456789] 1 2 3 4"});
    const CVLAResource* rec = m_pVLA->m_pResources->GetItem(0);
    EXPECT_EQ(rec->GetFilename(), "./DATA/a.pak");
    EXPECT_EQ(rec->GetOffset(), 43);
    EXPECT_EQ(rec->GetSize(), 10);

    // The writer lays out the same bytes.
    std::vector<VLAPakEntry> entries(1);
    entries[0].m_strID = "TEX_BG";
    entries[0].m_strTypeID = "TESTRES";
    entries[0].m_iTag = 1;
    entries[0].m_iData1 = 2;
    entries[0].m_iData2 = 3;
    entries[0].m_iData3 = 4;
    // WritePak fills in the offsets and sizes itself and must produce exactly the hand-written
    // bytes.
    EXPECT_EQ(WritePak(entries, {"0123456789"}), pack);
}

TEST_F(ResTest, FirstPackWinsDuplicatesSilently)
{
    // Both packs list TEX_BG. Offset 0 with size 4 covers each pack's own count bytes, so the
    // loaded data shows which pack won.
    const std::string a = Int32(2) + Entry("TEX_BG", "REC", 0, 4) + Entry("A_ONLY", "REC", 0, 4);
    const std::string b = Int32(2) + Entry("TEX_BG", "REC", 4, 4) + Entry("B_ONLY", "REC", 4, 4);
    // b.pak is written first, yet the log expects a.pak to be processed first.
    WriteFile("DATA/b.pak", b);
    WriteFile("DATA/a.pak", a);
    m_pVLA->InitResourcesSubsystem();
    const std::string log = Log();
    EXPECT_NE(log.find("\n   =: Processing ResPack: ./DATA/a.pak\n\n\n   +: 2 resources found.\n"
                       "\n\n   =: Processing ResPack: ./DATA/b.pak\n\n\n   +: 2 resources found."),
              std::string::npos)
        << log;
    // The duplicate from b.pak is dropped without an error, unlike in XML mode, where a duplicate
    // raises; three records remain.
    ASSERT_EQ(m_pVLA->m_pResources->GetCount(), 3);
    m_pVLA->RegisterLoadRes(RecordLoadRes, "REC");
    m_pVLA->LoadResource("TEX_BG");
    ASSERT_EQ(g_Calls.size(), 1u);
    // The data equals a's first four bytes, the count 2.
    EXPECT_EQ(g_Calls[0], std::string("res TEX_BG [") + a.substr(0, 4) + "] 0 0 0 0");
    // b's own record follows a's two.
    EXPECT_EQ(m_pVLA->m_pResources->GetItem(2)->GetStrID(), "B_ONLY");
}

TEST_F(ResTest, PackIndexErrors)
{
    struct Row
    {
        std::string pack;
        const char* error;
    };
    const Row rows[] = {
        {Int32(1) + Entry("TEX_BG", "TEXTURE", 43, 0),
         "1:Invalide resource name - check if resource file exist!"},
        {Int32(1) + Entry("", "TEXTURE", 0, 1), "1:Invalid resource ID!"},
        {Int32(1) + Entry("A", "", 0, 1), "1:Invalid resource type ID!"},
        // A negative count means none.
        {Int32(-3) + Entry("A", "", 0, 1), "(none)"},
        // Regions are not checked while indexing.
        {Int32(1) + Entry("A", "T", 1000, 5), "(none)"},
    };
    for (const Row& row : rows)
    {
        WriteFile("DATA/a.pak", row.pack);
        delete m_pVLA;
        m_pVLA = new CVelora;
        EXPECT_EQ(ErrorOf([&] { m_pVLA->InitResourcesSubsystem(); }), row.error);
    }
    // Loading the region outside the file names the pack.
    m_pVLA->RegisterLoadRes(RecordLoadRes, "T");
    EXPECT_EQ(ErrorOf([&] { m_pVLA->LoadResource("A"); }),
              "1:Resource region lies outside its file! Filename = ./DATA/a.pak");
}

TEST_F(ResTest, PackCutInsideItsIndexStopsAtTheEndAndNamesThePack)
{
    const std::string pack =
        Int32(2) + Entry("TEX_BG", "TEXTURE", 0, 3, 1) + Entry("SND_A", "SOUND", 0, 3, 1);
    // The 4-byte count, "TEX_BG" with its NUL (7), "TEXTURE" with its NUL (8) and six integers
    // (24) give 43: the first entry is complete from this length on.
    const size_t firstEnd = 4 + 7 + 8 + 24;
    // Every length from the count alone up to one byte short of the whole index cuts the index
    // somewhere.
    for (size_t len = 4; len < pack.size(); ++len)
    {
        WriteFile("DATA/a.pak", pack.substr(0, len));
        delete m_pVLA;
        m_pVLA = new CVelora;
        EXPECT_EQ(ErrorOf([&] { m_pVLA->InitResourcesSubsystem(); }),
                  "1:Resource pack ends inside its index! Filename = ./DATA/a.pak")
            << len;
        // The entries read before the cut are in the store.
        EXPECT_EQ(m_pVLA->m_pResources->GetCount(), len >= firstEnd ? 1 : 0) << len;
    }
}

// Every standard loader records the loaders' checkpoint; with no engine to hand the resource to,
// the failure names it.
TEST_F(ResTest, StandardLoadersRecordTheLoaderCheckpoint)
{
    // With no engine, each standard loader fails when it hands its resource over, after it has
    // recorded the checkpoint.
    delete m_pVLA;
    m_pVLA = nullptr;
    const uint8_t tmp_Data[] = {'<', 'x', '/', '>'};
    const struct
    {
        const char* m_pszType;
        std::function<void()> m_Load;
        const char* m_pszError;
    } tmp_Rows[] = {
        {"TEXTURE", [&] { RESLOAD_Texture(tmp_Data, 4, "TEX_A", 1, 0, 0, 0); },
         "1:EHS Assertion failed."},
        {"TECHNIQUE", [&] { RESLOAD_Technique(tmp_Data, 4, "TEQ_A", 1, 0, 0, 0); },
         "1:EHS Assertion failed."},
        {"FONT", [&] { RESLOAD_Font(tmp_Data, 4, "FNT_A", 1, 0, 0, 0); },
         "1:EHS Assertion failed."},
        {"SOUND", [] { RESLOAD_Sound("a.wav", 0, 4, "SND_A", 1, 0, 0, 0); },
         "1:EHS Assertion failed."},
        {"MUSIC", [] { RESLOAD_Music("a.mod", 0, 4, "MUS_A", 1, 0, 0, 0); },
         "1:EHS Assertion failed."},
        {"PLAYLIST", [&] { RESLOAD_Playlist(tmp_Data, 4, "PL_A", 1, 0, 0, 0); },
         "1:EHS Assertion failed."},
        {"SCRIPT", [&] { RESLOAD_Script(tmp_Data, 4, "SCR_A", 1, 0, 0, 0); },
         "1:EHS Assertion failed."},
        {"XMLDATA", [&] { RESLOAD_XMLData(tmp_Data, 4, "XML_A", 1, 0, 0, 0); },
         "1:Error in loading XMLData: invalid root node name!"},
    };
    for (const auto& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszType);
        // Cleared first, so the values checked below can only come from the loader just called.
        SetCheckpoint(0, 0);
        EXPECT_EQ(ErrorOf(tmp_Row.m_Load), tmp_Row.m_pszError);
        // The loaders must set this file ID and a positive line number.
        EXPECT_EQ(GetCheckpointFileID(), 123);
        EXPECT_GT(GetCheckpointLine(), 0);
    }
}

// A pack shorter than its 4-byte count has no entries: the game goes on without them.
TEST_F(ResTest, PackShorterThanItsCountHasNoEntries)
{
    for (size_t len = 0; len < 4; ++len)
    {
        // Bytes of 0x01, so any complete count would be nonzero; lengths 0 to 3 never hold a whole
        // count.
        WriteFile("DATA/a.pak", std::string(len, '\x01'));
        delete m_pVLA;
        m_pVLA = new CVelora;
        EXPECT_EQ(ErrorOf([&] { m_pVLA->InitResourcesSubsystem(); }), "(none)") << len;
        EXPECT_EQ(m_pVLA->m_iResMode, RESMODE_PAK);
        EXPECT_EQ(m_pVLA->m_pResources->GetCount(), 0) << len;
        // Even with no complete count, the pack is logged as processed with 0 resources.
        EXPECT_NE(ReadFile(kLogFileName)
                      .find("\n   =: Processing ResPack: ./DATA/a.pak\n\n\n   +: 0 resources "
                            "found.\n\n\n   +: 1 resource packs found.\n"),
                  std::string::npos)
            << ReadFile(kLogFileName);
    }
}

TEST_F(ResTest, PAKModeDecodesXMLData)
{
    // A variable named "sizex" gets its value when an XMLDATA document with that attribute is
    // loaded.
    CXMLVarInt sizex("sizex");
    std::string doc = "<xmldata>\r\n<board sizex=\"12\"/>\r\n</xmldata>\r\n";
    // Encoded as a pack holds it; in PAK mode the XMLDATA loader must decode it before parsing.
    XMLApplyKey(reinterpret_cast<unsigned char*>(doc.data()), doc.size());
    std::vector<VLAPakEntry> entries(1);
    entries[0].m_strID = "XML_GAMESETTINGS";
    entries[0].m_strTypeID = "XMLDATA";
    entries[0].m_iTag = 1;
    WriteFile("DATA/game.pak", WritePak(entries, {doc}));
    Init();
    m_pVLA->LoadResources(1);
    // 12 can only arrive if the decoding and the parse both worked.
    EXPECT_EQ(sizex.m_iValue, 12);
}
