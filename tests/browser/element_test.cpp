#include "browser/fixture.h"

namespace vantelo::test {
namespace {

using namespace vantelo::browser;
using Elements = BrowserTest;

QString ids_of(const std::vector<Element>& elements) {
    QStringList ids;
    for (const Element& element : elements) ids << element.attribute("id");
    return ids.join(' ');
}

TEST_F(Elements, LocatorsMatchLiterallyAndInDocumentOrder) {
    show_html(page, R"(<title>发布</title>
        <div id=a class="card-1 wide" role=dialog><button id=b><span id=c> 发布 </span></button>
          <p id=d>定时<b id=e>发布</b>
             设置</p></div>
        <div id=f class="wide" data-x='a"b\c]'><i id=g hidden>发布</i><u id=h>it's "x" \ ');//</u></div>
        <script>const label = '只在脚本里'</script>)");
    const std::pair<Locator, QString> cases[] = {
        {Locator::css("p, button"), "b d"},
        {Locator::role("dialog"), "a"},
        {Locator::class_is("wide"), "f"},
        {Locator::class_prefix("card-"), "a"},
        {Locator::class_contains("wid"), "a f"},
        {Locator::attribute("data-x", R"(a"b\c])"), "f"},
        {Locator::attribute("x], [id", "a"), ""},
        {Locator::text("发布"), "c e g"},
        {Locator::text("发布").displayed(), "c e"},
        {Locator::text("定时发布 设置"), "d"},
        {Locator::text(R"(it's "x" \ ');//)"), "h"},
        {Locator::text_contains("时发"), "d"},
        {Locator::text_contains("只在脚本里"), ""},
        {Locator::css("button, p").with_text("发布"), "b"},
        {Locator::css("div").containing_text("设置"), "a"},
        {Locator::xpath("//b/ancestor::*[@id]"), "a d"},
    };
    for (const auto& [locator, ids] : cases) EXPECT_EQ(ids_of(page.find_all(locator)), ids) << locator.describe();

    EXPECT_EQ(ids_of(by_id("a").find_all(Locator::text("发布"))), "c e");
    EXPECT_EQ(ids_of(by_id("a").find_all(Locator::xpath("./p"))), "d");
    EXPECT_THAT(page.texts(Locator::css("#b, #d")), ElementsAre("发布", "定时发布 设置"));
    EXPECT_TRUE(by_id("c").ancestor(2)->same_as(by_id("a")));
    EXPECT_FALSE(by_id("c").ancestor()->same_as(by_id("a")));
    EXPECT_FALSE(by_id("c").ancestor(9));

    // One element is wanted: the first innermost match that the filters accept.
    const auto first_id = [&](const Locator& locator) {
        const std::optional<Element> found = page.find(locator, 1s);
        return found ? found->attribute("id") : QString("none");
    };
    evaluate("c.hidden = true");
    EXPECT_EQ(first_id(Locator::text("发布")), "c");
    EXPECT_EQ(first_id(Locator::text("发布").displayed()), "e");
    EXPECT_EQ(first_id(Locator::text_contains("设置")), "d");
    EXPECT_EQ(first_id(Locator::text("发布").with_text("设置")), "none");
    evaluate("c.hidden = false");

    EXPECT_THAT(thrown_message<ElementNotFoundError>([&] { page.get(Locator::id("late"), 1s); }), HasText("late"));
    evaluate("setTimeout(() => h.id = 'late', 200)");
    EXPECT_TRUE(page.find(Locator::id("late"), 300s));
}

TEST_F(Elements, ReadLiveState) {
    show_html(page,
              R"(<input id=a value=old style="position:fixed;left:5px;top:7px"><button disabled><b id=b>x</b></button>
        <p id=c style="visibility:hidden">y</p><p id=d>seen<span hidden>unseen</span></p><script>a.value = 'new'</script>)");
    EXPECT_EQ(by_id("a").value(), "new");
    EXPECT_EQ(by_id("a").attribute("value"), "old");
    EXPECT_EQ(by_id("a").rect().topLeft(), QPointF(5, 7));
    EXPECT_TRUE(by_id("a").is_enabled() && by_id("a").is_displayed());
    EXPECT_FALSE(by_id("b").is_enabled());
    EXPECT_EQ(by_id("b").outer_html(), R"(<b id="b">x</b>)");
    EXPECT_FALSE(by_id("c").is_displayed());
    EXPECT_EQ(by_id("d").text(), "seen");
}

TEST_F(Elements, ClicksReachOnlyTheirElementAndOnlyOnce) {
    show_html(page, R"(<div style="height:3000px"></div><button id=far>far</button><button id=none hidden></button>
        <button id=off disabled>off</button><div id=veil style="position:fixed;inset:0"></div>
        <script>clicks = []; onclick = (e) => clicks.push(e.target.id + (e.isTrusted ? ':pointer' : ':script'))</script>)");
    const Element far = by_id("far");
    EXPECT_THAT(thrown_message<NotClickableError>([&] { far.native_click(1s); }), HasText("遮挡"));
    far.click();
    evaluate("setTimeout(() => veil.remove(), 200)");
    far.native_click(300s);
    far.click();
    EXPECT_THROW(by_id("none").click(), NotClickableError);
    EXPECT_THROW(by_id("off").native_click(0s), NotClickableError);
    EXPECT_THAT(to_texts(evaluate("clicks")), ElementsAre("far:script", "far:pointer", "far:pointer"));

    evaluate("far.remove()");
    EXPECT_FALSE(far.is_displayed());
    EXPECT_THAT(thrown_message<StaleElementError>([&] { far.click(); }), HasText("元素对象已失效"));
}

TEST_F(Elements, TypingMakesRealEventsInInputsAndEditors) {
    show_html(page, R"(<div id=wrap><input type=hidden><input id=line value=old></div><textarea id=area>1
2</textarea><div id=editor contenteditable><div>旧</div><div>文案</div></div><input id=locked disabled>
        <script>inputs = []; keys = []; oninput = (e) => e.isTrusted && inputs.push(e.inputType);
                onkeydown = (e) => keys.push(e.key)</script>)");
    by_id("wrap").fill("新😀");
    EXPECT_EQ(by_id("line").value(), "新😀");
    EXPECT_THAT(to_texts(evaluate("inputs")), ElementsAre("deleteContentBackward", "insertText"));

    by_id("area").type("3\n4\n");
    EXPECT_EQ(by_id("area").value(), "1\n23\n4\n");

    const Element editor = by_id("editor");
    editor.type("尾");
    EXPECT_EQ(editor.value(), "旧\n文案尾");
    editor.clear();
    evaluate("keys = []");
    page.keyboard().type_keys("#a 中😀\n1");
    EXPECT_EQ(editor.value(), "#a 中😀\n1");
    EXPECT_THAT(to_texts(evaluate("keys")), ElementsAre("#", "a", " ", "中", "😀", "Enter", "1"));

    EXPECT_THROW(by_id("locked").fill("astray"), BrowserError);
    EXPECT_EQ(editor.value(), "#a 中😀\n1");
    editor.blur();
    EXPECT_EQ(evaluate("document.activeElement.localName"), "body");
}

TEST_F(Elements, FilesArriveInOrder) {
    const TempDir folder;
    const QStringList files{folder.write("乙 2.png", "22"), folder.write("a.png", "1")};
    show_html(page,
              R"html(<input id=input type=file multiple hidden><button id=pick onclick="input.click()">pick</button>
        <button id=dead>dead</button>)html");
    const auto chosen = [&] { return to_texts(evaluate("[...input.files].map((file) => file.name + file.size)")); };

    by_id("pick").choose_files(files);
    EXPECT_THAT(chosen(), ElementsAre("乙 2.png2", "a.png1"));
    by_id("input").set_files({files[1]});
    EXPECT_THAT(chosen(), ElementsAre("a.png1"));

    EXPECT_THROW(by_id("dead").choose_files(files, 200ms), BrowserTimeoutError);
    EXPECT_THROW(by_id("pick").choose_files({folder.path("missing.png")}), FileNotFoundError);
}

TEST_F(Elements, HandlesAreReleased) {
    show_html(page, "<p></p><p></p><script>watched = new WeakRef(document.querySelector('p'))</script>");
    auto held = page.find_all(Locator::css("p"));
    evaluate("watched.deref().remove()");
    const auto collected = [&] {
        page.command("HeapProfiler.collectGarbage");
        return evaluate("!watched.deref()") == true;
    };
    EXPECT_FALSE(collected());
    held.clear();
    EXPECT_TRUE(eventually(collected));
}

}  // namespace
}  // namespace vantelo::test
