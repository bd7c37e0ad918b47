// Runs on the caption editor: its text as the post will carry it, with each picture that stands for an emoji code
// ("[微笑]") written as that code, which the editor's rendered text leaves out. Blocks and line breaks end lines.
function () {
    return postedText(this);
}
